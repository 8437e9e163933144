#pragma once
// A sprite strip: one bitmap of equal-width frames side by side, drawing any
// one frame at a position.
#include <memory>

#include "platform/Classes.h"
#include "platform/Graphics.h"

class TBitmapList : public TComponent {
public:
    explicit TBitmapList(TComponent* Owner);
    ~TBitmapList() override;

    TBitmap* Bitmap() const { return FBitmap.get(); }
    // Copies the given image into the owned bitmap, which stays the same object.
    void SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
    int Height() const { return FBitmap->Height(); }
    int NumImages() const { return FNumImages; }
    void SetNumImages(int Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TNotifyEvent OnChange;

    // Draws frame Index with its top-left corner at (X, Y); raises
    // EInvalidOperation on an empty strip or an Index past the last frame.
    void Draw(TCanvas& Canvas, int X, int Y, int Index);

private:
    void BitmapChanged(TObject* Sender);
    std::unique_ptr<TBitmap> FBitmap;
    int FNumImages = 1;
    bool FTransparent = false;
    int FWidth = 0;
};
