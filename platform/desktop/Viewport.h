#pragma once
// Where the field sits in a window of any size: the integer scale, the black
// border around it, and the mapping of points and rectangles between the two.
// Whole-number scales only, so that every field pixel stays a sharp square.
#include "platform/Types.h"

namespace platform {

// A rectangle on the screen by its corner and size.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The largest whole scale at which a fieldW x fieldH field fits in the room; at least 1.
int fittingScale(int roomW, int roomH, int fieldW, int fieldH);

// The window scale for a request: 0 (auto) is the largest whose window fits in
// 85 % of the usable area; a number is lowered to what fits the usable area.
int windowScale(int requested, int usableW, int usableH, int fieldW, int fieldH);

// The outer corner of a window: at the designed place when the whole window
// fits the usable area there, else centred in it.
void placeWindow(const ScreenArea& usable, int designedLeft, int designedTop, int outerW, int outerH, int& left,
                 int& top);

struct Viewport {
    int scale = 1;
    int left = 0;  // the field's top-left corner in the window
    int top = 0;
    int fieldW = 0;
    int fieldH = 0;
    int windowW = 0;
    int windowH = 0;

    // The field in a window of this size: the largest scale that fits, centred.
    static Viewport letterbox(int windowW, int windowH, int fieldW, int fieldH);

    // Window pixel to field pixel. Rounds down, so a point left of or above
    // the field gets a negative coordinate, as a held button may report.
    int fieldX(int windowX) const;
    int fieldY(int windowY) const;
    bool inField(int windowX, int windowY) const;
    // The window pixels that show a field rectangle; empty when it lies off the field.
    TRect toWindow(const TRect& fieldRect) const;
};

}  // namespace platform
