/*
 * Draws on SDL surfaces: filled rectangles, plain, masked and stretched copies, and single pixels.
 * The canvas operations follow one path: return if there is no surface, cut the area down to the
 * surface, touch the pixels, then report the changed area to the dirty region if the canvas has
 * one. A bitmap owns its surface and lends it to its own canvas, so the two must change together.
 * The raw row copies and pixel reads count on the 32-bit format that createSurface gives each
 * surface it makes.
 */
#include "platform/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Exceptions.h"

namespace platform {
SurfacePtr createSurface(int width, int height) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    if (!s) throw EOutOfRange(std::string("Cannot create a drawing surface: ") + SDL_GetError());
    // With blending off a blit replaces the destination pixels, and blendsNothing can then pass
    // the surface for the fast row copy in CopyAt.
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}
}  // namespace platform

namespace {
// The result is a pixel value in the format of s, so a colour must be mapped with the surface it
// will be written to or compared against.
std::uint32_t mapColor(const SDL_Surface* s, TColor c) {
    return SDL_MapRGB(s->format, static_cast<Uint8>(GetRValue(c)), static_cast<Uint8>(GetGValue(c)),
                      static_cast<Uint8>(GetBValue(c)));
}

// Intersects r with (0, 0, w, h) in 64-bit arithmetic, so no coordinate can overflow.
bool clipTo(long long& l, long long& t, long long& r, long long& b, int w, int h) {
    // The edges are narrowed in place. On a surface 10 wide, -5 to 20 becomes 0 to 10; an area
    // wholly outside, such as 12 to 20, becomes 12 to 10 and gives false, as does a rectangle that
    // came in empty or inverted.
    l = std::max(l, 0LL);
    t = std::max(t, 0LL);
    r = std::min(r, static_cast<long long>(w));
    b = std::min(b, static_cast<long long>(h));
    return l < r && t < b;
}

}  // namespace

void TDirtyRegion::Add(const TRect& r) {
    // Empty and inverted rectangles must not get in, since a later bounding box would stretch to
    // include their corners.
    if (r.Left >= r.Right || r.Top >= r.Bottom) return;
    // Pieces that overlap or share an edge become their bounding box, so the
    // ball's erase and redraw go to the screen as one rectangle.
    TRect u = r;
    for (int i = 0; i < count_;) {
        const TRect& o = rects_[i];
        bool overlapX = u.Left < o.Right && o.Left < u.Right, touchX = u.Left <= o.Right && o.Left <= u.Right;
        bool overlapY = u.Top < o.Bottom && o.Top < u.Bottom, touchY = u.Top <= o.Bottom && o.Top <= u.Bottom;
        // Merging needs a real overlap on one axis and at least a touch on the other. Pieces 0 to
        // 10 and 10 to 20 wide on the same rows share an edge and merge; two that meet only at a
        // corner stay apart, as their box would be mostly undrawn area.
        if (!((overlapX && touchY) || (touchX && overlapY))) {
            ++i;
            continue;
        }
        u = TRect{std::min(u.Left, o.Left), std::min(u.Top, o.Top), std::max(u.Right, o.Right),
                  std::max(u.Bottom, o.Bottom)};
        // The last piece fills the gap, so order is not kept. This must follow the union above,
        // because o refers to the slot being overwritten. Each merge removes one piece, so
        // starting over from 0 still ends.
        rects_[i] = rects_[--count_];
        i = 0;  // the grown box may now meet a piece it missed
    }
    if (count_ < MaxRects) {
        rects_[count_++] = u;
        return;
    }
    // Too many pieces: one bounding box is cheaper than tracking them all.
    for (int i = 0; i < count_; ++i) {
        u.Left = std::min(u.Left, rects_[i].Left);
        u.Top = std::min(u.Top, rects_[i].Top);
        u.Right = std::max(u.Right, rects_[i].Right);
        u.Bottom = std::max(u.Bottom, rects_[i].Bottom);
    }
    rects_[0] = u;
    count_ = 1;
}

int TCanvas::Width() const { return surface_ ? surface_->w : 0; }
int TCanvas::Height() const { return surface_ ? surface_->h : 0; }

// Callers pass an area already clipped to the surface. A canvas attached without a region, as a
// bitmap's is, records nothing.
void TCanvas::markDirty(const TRect& r) {
    if (dirty_) dirty_->Add(r);
}

void TCanvas::FillRect(const TRect& r) {
    if (!surface_ || Brush.Style == bsClear) return;
    long long l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
    if (!clipTo(l, t, rr, b, surface_->w, surface_->h)) return;
    SDL_Rect d{static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr - l), static_cast<int>(b - t)};
    std::uint32_t pixel = mapColor(surface_, Brush.Color());
    if (surface_->format->BytesPerPixel == 4 && pixel == 0) {
        // Black, the colour the field is erased with: whole rows at memset
        // speed, several times faster than SDL's general fill.
        for (int y = d.y; y < d.y + d.h; ++y)
            std::memset(static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch +
                            static_cast<std::size_t>(d.x) * 4,
                        0, static_cast<std::size_t>(d.w) * 4);
    } else {
        // Black under another pixel size also comes here, since the memset above assumes 4 bytes
        // per pixel.
        SDL_FillRect(surface_, &d, pixel);
    }
    markDirty(TRect{d.x, d.y, d.x + d.w, d.y + d.h});
}

namespace {
// Clips one axis of a same-size copy: s and d are the source and destination
// starts, len the length; false when nothing is left.
bool clipAxis(long long& s, long long& d, long long& len, int sourceSize, int destSize) {
    // Moving one start forward moves the other by the same amount, so each remaining source pixel
    // still lands where it was meant to. With s = -3, d = 5, len = 10, a source of 20 and a
    // destination of 12, this step gives s = 0, d = 8, len = 7, and the last one cuts len to 12 -
    // 8 = 4.
    if (s < 0) {
        d -= s;
        len += s;
        s = 0;
    }
    if (d < 0) {
        s -= d;
        len += d;
        d = 0;
    }
    len = std::min({len, sourceSize - s, destSize - d});
    return len > 0;
}

// Clips a same-size copy against both surfaces; returns false when nothing is left.
bool clipCopy(long long dx, long long dy, long long sx, long long sy, long long w, long long h, int sw, int sh, int dw,
              int dh, SDL_Rect& s, SDL_Rect& d) {
    // The size test comes first, and s and d are written only when something is left to copy.
    if (w <= 0 || h <= 0 || !clipAxis(sx, dx, w, sw, dw) || !clipAxis(sy, dy, h, sh, dh)) return false;
    s = SDL_Rect{static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
    d = SDL_Rect{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// True only if a blit from s would copy its colours unaltered. The bitwise AND reaches 255 only
// when all three factors are 255, and a failed query counts as false, which leaves the work to
// SDL.
bool blendsNothing(SDL_Surface* s) {
    SDL_BlendMode mode;
    Uint8 alpha = 0, r = 0, g = 0, b = 0;
    return SDL_GetSurfaceBlendMode(s, &mode) == 0 && mode == SDL_BLENDMODE_NONE &&
           SDL_GetSurfaceAlphaMod(s, &alpha) == 0 && alpha == 255 && SDL_GetSurfaceColorMod(s, &r, &g, &b) == 0 &&
           (r & g & b) == 255;
}

// Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, more than an int
// holds.
long long spanOf(int a, int b) { return static_cast<long long>(b) - a; }
}  // namespace

void TCanvas::CopyAt(long long x, long long y, TCanvas& source, long long sx, long long sy, long long w, long long h) {
    if (!surface_ || !source.surface_) return;
    SDL_Rect s, d;
    if (!clipCopy(x, y, sx, sy, w, h, source.surface_->w, source.surface_->h, surface_->w, surface_->h, s, d)) return;
    SDL_Surface* src = source.surface_;
    // A copy within one surface is kept off this path because memcpy may not be given overlapping
    // ranges. A colour key also rules it out, since raw rows would carry the keyed pixels along.
    if (src != surface_ && src->format->format == surface_->format->format && src->format->BytesPerPixel == 4 &&
        !SDL_HasColorKey(src) && blendsNothing(src)) {
        // Every surface shares one format and copies opaque: plain row copies,
        // which SDL's general blitter does several times slower.
        for (int row = 0; row < d.h; ++row)
            std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) +
                            static_cast<std::size_t>(d.y + row) * surface_->pitch + static_cast<std::size_t>(d.x) * 4,
                        static_cast<const std::uint8_t*>(src->pixels) +
                            static_cast<std::size_t>(s.y + row) * src->pitch + static_cast<std::size_t>(s.x) * 4,
                        static_cast<std::size_t>(d.w) * 4);
    } else {
        SDL_BlitSurface(src, &s, surface_, &d);
    }
    markDirty(TRect{d.x, d.y, d.x + d.w, d.y + d.h});
}

void TCanvas::MaskedCopyAt(long long x, long long y, TBitmap& bitmap, long long sx, long long sy, long long w,
                           long long h, TColor transparent) {
    SDL_Surface* src = bitmap.Canvas().Surface();
    if (!surface_ || !src) return;
    SDL_Rect s, d;
    if (!clipCopy(x, y, sx, sy, w, h, src->w, src->h, surface_->w, surface_->h, s, d)) return;
    // The key is put on the bitmap's own surface, in that surface's format, and must come off
    // after the blit; left on, later plain copies from this bitmap would skip pixels of that
    // colour too.
    SDL_SetColorKey(src, SDL_TRUE, mapColor(src, transparent));
    SDL_BlitSurface(src, &s, surface_, &d);
    SDL_SetColorKey(src, SDL_FALSE, 0);
    // The whole clipped rectangle is reported, including pixels that the key left untouched.
    markDirty(TRect{d.x, d.y, d.x + d.w, d.y + d.h});
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    if (!surface_ || !source.surface_) return;
    long long w = spanOf(sourceRect.Left, sourceRect.Right), h = spanOf(sourceRect.Top, sourceRect.Bottom);
    // Equal sizes that are zero or negative also go this way, and clipCopy turns them down.
    if (spanOf(dest.Left, dest.Right) == w && spanOf(dest.Top, dest.Bottom) == h) {
        CopyAt(dest.Left, dest.Top, source, sourceRect.Left, sourceRect.Top, w, h);
        return;
    }
    // Different sizes stretch; nothing in the game asks for it, but the canvas allows it.
    if (dest.Width() <= 0 || dest.Height() <= 0 || w <= 0 || h <= 0) return;
    SDL_Rect s{sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()};
    SDL_Rect d{dest.Left, dest.Top, dest.Width(), dest.Height()};
    SDL_BlitScaled(source.surface_, &s, surface_, &d);
    // The dirty area is worked out from dest, since SDL may change d during the blit.
    long long l = dest.Left, t = dest.Top, r = dest.Right, b = dest.Bottom;
    if (clipTo(l, t, r, b, surface_->w, surface_->h))
        markDirty(TRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)});
}

TColor TCanvas::Pixel(int x, int y) const {
    // Outside the surface the answer is black, which a caller can't tell from a black pixel.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return clBlack;
    const auto* row =
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
    std::uint32_t p;
    std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(p, surface_->format, &r, &g, &b);
    return RGBColor(r, g, b);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    auto* row = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
    std::uint32_t p = mapColor(surface_, c);
    std::memcpy(row + static_cast<std::size_t>(x) * 4, &p, 4);
    // Right and bottom edges are exclusive, so one pixel is a rectangle of size 1 by 1.
    markDirty(TRect{x, y, x + 1, y + 1});
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return surface_ ? surface_->w : 0; }
int TBitmap::Height() const { return surface_ ? surface_->h : 0; }

// The canvas holds a bare pointer, so it is attached again at once; otherwise it would keep
// pointing at the freed surface. Nothing is notified here: callers finish updating the other
// fields and then call changed.
void TBitmap::replaceSurface(platform::SurfacePtr s) {
    surface_ = std::move(s);
    canvas_.Attach(surface_.get());
}

void TBitmap::changed() {
    if (OnChange) OnChange(this);
}

// The copy is opaque; the transparent colour plays no part here and is for callers of
// MaskedCopyAt.
void TBitmap::Draw(TCanvas& canvas, int x, int y) {
    if (!surface_) return;
    canvas.CopyRect(TRect{x, y, x + surface_->w, y + surface_->h}, canvas_, TRect{0, 0, surface_->w, surface_->h});
}

// The old pixels are dropped, not scaled or kept. A width or height of zero or less leaves the
// bitmap empty, and an explicitly set transparent colour survives.
void TBitmap::SetSize(int width, int height) {
    monochrome_ = false;
    if (width <= 0 || height <= 0) {
        replaceSurface(nullptr);
    } else {
        replaceSurface(platform::createSurface(width, height));
    }
    changed();
}

void TBitmap::Assign(TPersistent* source) {
    if (source == nullptr) {
        replaceSurface(nullptr);
        monochrome_ = false;
        changed();
        return;
    }
    auto* other = dynamic_cast<TBitmap*>(source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    if (other == this) {
        // Assigning the image to itself still counts as a change of it.
        changed();
        return;
    }
    // The copy is completed before this bitmap is touched, so if createSurface throws, the old
    // image is still in place. The two bitmaps share no pixels afterwards, and OnChange stays the
    // target's own.
    platform::SurfacePtr copy;
    if (other->surface_) {
        copy = platform::createSurface(other->surface_->w, other->surface_->h);
        SDL_BlitSurface(other->surface_.get(), nullptr, copy.get(), nullptr);
    }
    replaceSurface(std::move(copy));
    transparentColor_ = other->transparentColor_;
    hasTransparentColor_ = other->hasTransparentColor_;
    monochrome_ = other->monochrome_;
    changed();
}

TColor TBitmap::TransparentColor() const {
    if (hasTransparentColor_) return transparentColor_;
    if (monochrome_) return clWhite;
    if (!surface_) return clBlack;
    // Read afresh on each call, so drawing over that corner changes the answer. For a height of 16
    // the row is 15.
    return canvas_.Pixel(0, surface_->h - 1);
}

void TBitmap::LoadFromStream(TStream& stream) {
    // Taking the smaller value keeps the unsigned subtraction from wrapping: size 100 at position
    // 40 leaves 60 bytes, and a position of 120 leaves 0. With 0 the read is skipped and
    // LoadFromMemory gets a length of 0.
    std::size_t size = stream.Size() - std::min(stream.Size(), stream.Position());
    std::vector<std::uint8_t> bytes(size);
    if (size) stream.ReadBuffer(bytes.data(), size);
    LoadFromMemory(bytes.data(), size);
}
