#pragma once
// Drawing surfaces and pictures: canvas, bitmap, JPEG picture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/SdlPtrs.h"
#include "platform/Types.h"

struct SDL_Surface;

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color() const { return color_; }
    // Setting the colour also makes the brush solid again.
    void SetColor(TColor c) {
        color_ = c;
        Style = bsSolid;
    }
    TBrushStyle Style = bsSolid;

private:
    TColor color_ = clWhite;
};

// Collects the areas drawn since the last present, so only those go to the screen.
class TDirtyRegion {
public:
    static constexpr int MaxRects = 16;
    void Add(const TRect& r);
    void AddAll(int width, int height) { Add(TRect{0, 0, width, height}); }
    void Clear() { count_ = 0; }
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    const TRect& At(int i) const { return rects_[i]; }

private:
    TRect rects_[MaxRects];
    int count_ = 0;
};

class TBitmap;

// Draws on a pixel surface it does not own. Every operation clips to the surface.
class TCanvas : public TObject {
public:
    TCanvas() = default;
    explicit TCanvas(SDL_Surface* surface, TDirtyRegion* dirty = nullptr) : surface_(surface), dirty_(dirty) {}
    void Attach(SDL_Surface* surface, TDirtyRegion* dirty = nullptr) {
        surface_ = surface;
        dirty_ = dirty;
    }

    TBrush Brush;

    void FillRect(const TRect& r);
    // Copies a rectangle of another canvas; both rectangles of one size give a plain copy.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    // The same copy placed by its top-left corner, and a copy of a rectangle of
    // a bitmap that leaves out the pixels of one colour; safe for any coordinates.
    void CopyAt(long long x, long long y, TCanvas& source, long long sx, long long sy, long long w, long long h);
    void MaskedCopyAt(long long x, long long y, TBitmap& bitmap, long long sx, long long sy, long long w, long long h,
                      TColor transparent);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    int Width() const;
    int Height() const;
    SDL_Surface* Surface() const { return surface_; }

private:
    void markDirty(const TRect& r);
    SDL_Surface* surface_ = nullptr;
    TDirtyRegion* dirty_ = nullptr;
};

// Anything that can be drawn: bitmap or JPEG picture.
class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // Copies the whole picture, unscaled, with its top-left corner at (x, y).
    virtual void Draw(TCanvas& canvas, int x, int y) = 0;
};

// A picture held in memory in the canvas format, read from Windows BMP data
// of any depth.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    bool Empty() const override { return surface_ == nullptr; }
    void Draw(TCanvas& canvas, int x, int y) override;
    void Assign(TPersistent* source) override;

    // Reads a complete BMP file image; length 0 empties the bitmap without notifying.
    void LoadFromMemory(const std::uint8_t* data, std::size_t size);
    // Reads the remaining bytes of the stream as a BMP file.
    void LoadFromStream(TStream& stream);
    // Writes the image as a 24-bit BMP file.
    std::vector<std::uint8_t> SaveToBytes() const;

    // Makes a blank image of the given size (black).
    void SetSize(int width, int height);

    TCanvas& Canvas() { return canvas_; }
    TNotifyEvent OnChange;

    // The explicit transparent colour if one was set, else white for a
    // monochrome (1 bit per pixel) image, else the bottom-left pixel.
    TColor TransparentColor() const;
    bool Monochrome() const { return monochrome_; }
    void SetTransparentColor(TColor c) {
        transparentColor_ = c;
        hasTransparentColor_ = true;
    }

private:
    void replaceSurface(platform::SurfacePtr s);
    void changed();
    platform::SurfacePtr surface_;
    TCanvas canvas_;
    TColor transparentColor_ = clBlack;
    bool hasTransparentColor_ = false;
    bool monochrome_ = false;
};

// A JPEG picture: keeps the file, reads only its header at load time and
// decompresses at the first draw, keeping the result.
class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return data_.empty(); }
    bool ProgressiveEncoding() const { return progressive_; }
    bool Decoded() const { return decoded_ != nullptr; }
    void Draw(TCanvas& canvas, int x, int y) override;

    void LoadFromMemory(const std::uint8_t* data, std::size_t size);
    // Decompresses now if not yet done; raises EJPEG on a damaged file.
    void Decode();
    TBitmap& Bitmap();

private:
    std::vector<std::uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
    bool progressive_ = false;
    std::unique_ptr<TBitmap> decoded_;
};

namespace platform {
// Creates a surface in the one pixel format every canvas uses.
SurfacePtr createSurface(int width, int height);
}  // namespace platform
