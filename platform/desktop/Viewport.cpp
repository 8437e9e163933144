#include "platform/desktop/Viewport.h"

#include <algorithm>

namespace platform {

namespace {
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

int fittingScale(int roomW, int roomH, int fieldW, int fieldH) {
    if (fieldW <= 0 || fieldH <= 0) return 1;
    return std::max(1, std::min(roomW / fieldW, roomH / fieldH));
}

int windowScale(int requested, int usableW, int usableH, int fieldW, int fieldH) {
    if (requested <= 0) {
        // 85 %, in whole pixels rounded down.
        long long w = static_cast<long long>(usableW) * 85 / 100;
        long long h = static_cast<long long>(usableH) * 85 / 100;
        return fittingScale(static_cast<int>(w), static_cast<int>(h), fieldW, fieldH);
    }
    return std::min(requested, fittingScale(usableW, usableH, fieldW, fieldH));
}

void placeWindow(const ScreenArea& usable, int designedLeft, int designedTop, int outerW, int outerH, int& left,
                 int& top) {
    bool fits = designedLeft >= usable.x && designedTop >= usable.y && designedLeft + outerW <= usable.x + usable.w &&
                designedTop + outerH <= usable.y + usable.h;
    if (fits) {
        left = designedLeft;
        top = designedTop;
        return;
    }
    left = usable.x + (usable.w - outerW) / 2;
    top = usable.y + (usable.h - outerH) / 2;
}

Viewport Viewport::letterbox(int windowW, int windowH, int fieldW, int fieldH) {
    Viewport v;
    v.scale = fittingScale(windowW, windowH, fieldW, fieldH);
    v.fieldW = fieldW;
    v.fieldH = fieldH;
    v.windowW = windowW;
    v.windowH = windowH;
    // A window smaller than the field shows its top-left part.
    v.left = std::max(0, (windowW - fieldW * v.scale) / 2);
    v.top = std::max(0, (windowH - fieldH * v.scale) / 2);
    return v;
}

int Viewport::fieldX(int windowX) const { return floorDiv(windowX - left, scale); }

int Viewport::fieldY(int windowY) const { return floorDiv(windowY - top, scale); }

bool Viewport::inField(int windowX, int windowY) const {
    int x = fieldX(windowX), y = fieldY(windowY);
    return x >= 0 && x < fieldW && y >= 0 && y < fieldH;
}

TRect Viewport::toWindow(const TRect& r) const {
    TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, fieldW), std::min(r.Bottom, fieldH)};
    if (c.Left >= c.Right || c.Top >= c.Bottom) return TRect{};
    return TRect{left + c.Left * scale, top + c.Top * scale, left + c.Right * scale, top + c.Bottom * scale};
}

}  // namespace platform
