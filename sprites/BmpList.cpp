/*
 * Keeps the frame count and frame width of a strip in step with its bitmap, and copies one frame
 * to a canvas. Setting either value derives the other by whole division. A change of the bitmap
 * resets both to a single frame of full width, so a count or width must be set after the image is
 * loaded.
 */
#include "sprites/BmpList.h"

#include "platform/Exceptions.h"

TBitmapList::TBitmapList(TComponent* Owner) : TComponent(Owner), FBitmap(std::make_unique<TBitmap>()) {
    FBitmap->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
}

TBitmapList::~TBitmapList() = default;

void TBitmapList::BitmapChanged(TObject*) {
    FNumImages = 1;
    FWidth = FBitmap->Empty() ? 0 : FBitmap->Width();
    if (OnChange) OnChange(this);
}

void TBitmapList::SetNumImages(int Value) {
    if (FBitmap->Empty() || Value == FNumImages || Value <= 0 || Value > FBitmap->Width()) return;
    FNumImages = Value;
    // Columns left over belong to no frame: 1000 pixels in 21 frames give 47 each and leave 13.
    FWidth = FBitmap->Width() / Value;
}

void TBitmapList::SetWidth(int Value) {
    if (FBitmap->Empty() || Value == FWidth || Value <= 0 || Value > FBitmap->Width()) return;
    FWidth = Value;
    FNumImages = FBitmap->Width() / Value;
}

void TBitmapList::Draw(TCanvas& Canvas, int X, int Y, int Index) {
    if (FBitmap->Empty()) throw EInvalidOperation("TBitmapList: Empty");
    if (Index >= FNumImages) throw EInvalidOperation("TBitmapList: Invalid Index");
    // A negative index would take its frame from left of the image: there is none to draw.
    if (Index < 0) return;
    long long sx = static_cast<long long>(Index) * FWidth;
    if (!FTransparent) {
        Canvas.CopyAt(X, Y, FBitmap->Canvas(), sx, 0, FWidth, FBitmap->Height());
    } else {
        Canvas.Brush.Style = bsClear;
        Canvas.MaskedCopyAt(X, Y, *FBitmap, sx, 0, FWidth, FBitmap->Height(), FBitmap->TransparentColor());
    }
}
