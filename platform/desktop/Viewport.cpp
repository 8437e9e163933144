#include "platform/desktop/Viewport.h"

#include <algorithm>

#include "platform/desktop/Settings.h"

namespace platform {

namespace {
int floorDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int ceilDiv(long long a, long long b) { return -floorDiv(-a, b); }

// The field at its own size or larger: whole scale k fills exactly k times the field.
bool wholeMultiple(int w, int h, int fieldW, int fieldH, int& k) {
    if (w < fieldW || w % fieldW != 0 || h % fieldH != 0 || w / fieldW != h / fieldH) return false;
    k = w / fieldW;
    return true;
}
}  // namespace

int fittingScale(int roomW, int roomH, int fieldW, int fieldH) {
    if (fieldW <= 0 || fieldH <= 0) return 1;
    return std::max(1, std::min(roomW / fieldW, roomH / fieldH));
}

void fittingSize(int roomW, int roomH, int fieldW, int fieldH, int& w, int& h) {
    w = fieldW;
    h = fieldH;
    if (fieldW <= 0 || fieldH <= 0 || roomW <= 0 || roomH <= 0) return;
    // The tallest h whose width, rounded to the nearest pixel, still fits:
    // since the width follows from the height alone, fitting a room of the
    // result gives the result again.
    long long fw = fieldW, fh = fieldH;
    h = static_cast<int>(std::min<long long>(roomH, ((2LL * roomW + 1) * fh - 1) / (2 * fw)));
    w = static_cast<int>((2LL * h * fw + fh) / (2 * fh));
}

void windowSize(int requested, int usableW, int usableH, int fieldW, int fieldH, int& w, int& h) {
    if (requested >= 1) {
        int k = std::min(requested, fittingScale(usableW, usableH, fieldW, fieldH));
        w = fieldW * k;
        h = fieldH * k;
        return;
    }
    // 85 %, in whole pixels rounded down.
    int roomW = static_cast<int>(static_cast<long long>(usableW) * 85 / 100);
    int roomH = static_cast<int>(static_cast<long long>(usableH) * 85 / 100);
    int k = fittingScale(roomW, roomH, fieldW, fieldH);
    if (requested == ScreenChoices::AutoScale && k >= 2) {
        w = fieldW * k;
        h = fieldH * k;
        return;
    }
    fittingSize(roomW, roomH, fieldW, fieldH, w, h);
    if (w < fieldW || h < fieldH) {
        w = fieldW;
        h = fieldH;
    }
}

void placeWindow(const ScreenArea& usable, int designedLeft, int designedTop, int outerW, int outerH, bool designedSize,
                 int& left, int& top) {
    bool fits = designedLeft >= usable.x && designedTop >= usable.y && designedLeft + outerW <= usable.x + usable.w &&
                designedTop + outerH <= usable.y + usable.h;
    if (designedSize && fits) {
        left = designedLeft;
        top = designedTop;
        return;
    }
    left = usable.x + (usable.w - outerW) / 2;
    top = usable.y + (usable.h - outerH) / 2;
}

Viewport Viewport::letterbox(int windowW, int windowH, int fieldW, int fieldH, FitRule rule) {
    Viewport v;
    v.fieldW = fieldW;
    v.fieldH = fieldH;
    v.windowW = windowW;
    v.windowH = windowH;
    v.scale = fittingScale(windowW, windowH, fieldW, fieldH);
    if (fieldW > 0 && fieldH > 0 && (rule == FitRule::Any || v.scale < 2)) {
        int w = 0, h = 0, k = 0;
        fittingSize(windowW, windowH, fieldW, fieldH, w, h);
        if (wholeMultiple(w, h, fieldW, fieldH, k)) {
            v.scale = k;
        } else if (w > fieldW && h > fieldH) {
            v.scale = 0;
            v.shownW = w;
            v.shownH = h;
        }
    }
    if (!v.smooth()) {
        v.shownW = fieldW * v.scale;
        v.shownH = fieldH * v.scale;
    }
    // A window smaller than the field shows its top-left part.
    v.left = std::max(0, (windowW - v.shownW) / 2);
    v.top = std::max(0, (windowH - v.shownH) / 2);
    return v;
}

// By the window pixel's centre: exact for a whole scale, and the nearest
// field pixel under it for a smoothed one.
int Viewport::fieldX(int windowX) const {
    return floorDiv((2LL * (windowX - left) + 1) * fieldW, 2LL * std::max(shownW, 1));
}

int Viewport::fieldY(int windowY) const {
    return floorDiv((2LL * (windowY - top) + 1) * fieldH, 2LL * std::max(shownH, 1));
}

bool Viewport::inField(int windowX, int windowY) const {
    return windowX >= left && windowX < left + shownW && windowY >= top && windowY < top + shownH;
}

TRect Viewport::toWindow(const TRect& r) const {
    TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, fieldW), std::min(r.Bottom, fieldH)};
    if (c.Left >= c.Right || c.Top >= c.Bottom) return TRect{};
    if (!smooth())
        return TRect{left + c.Left * scale, top + c.Top * scale, left + c.Right * scale, top + c.Bottom * scale};
    // A smoothed pixel mixes field pixels up to half a field pixel either side
    // of its centre: a margin of one field pixel's width covers them.
    int mx = ceilDiv(shownW, fieldW), my = ceilDiv(shownH, fieldH);
    int x0 = std::max(0, floorDiv(1LL * c.Left * shownW, fieldW) - mx);
    int x1 = std::min(shownW, ceilDiv(1LL * c.Right * shownW, fieldW) + mx);
    int y0 = std::max(0, floorDiv(1LL * c.Top * shownH, fieldH) - my);
    int y1 = std::min(shownH, ceilDiv(1LL * c.Bottom * shownH, fieldH) + my);
    return TRect{left + x0, top + y0, left + x1, top + y1};
}

TRect Viewport::toField(const TRect& r) const {
    TRect c{std::max(r.Left, left), std::max(r.Top, top), std::min(r.Right, left + shownW),
            std::min(r.Bottom, top + shownH)};
    if (c.Left >= c.Right || c.Top >= c.Bottom || shownW <= 0 || shownH <= 0) return TRect{};
    // A smoothed window pixel mixes its field pixel with the next one over.
    const int m = smooth() ? 1 : 0;
    int x0 = floorDiv(1LL * (c.Left - left) * fieldW, shownW) - m;
    int x1 = ceilDiv(1LL * (c.Right - left) * fieldW, shownW) + m;
    int y0 = floorDiv(1LL * (c.Top - top) * fieldH, shownH) - m;
    int y1 = ceilDiv(1LL * (c.Bottom - top) * fieldH, shownH) + m;
    return TRect{std::max(x0, 0), std::max(y0, 0), std::min(x1, fieldW), std::min(y1, fieldH)};
}

}  // namespace platform
