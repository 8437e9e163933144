#pragma once
// Where the field sits in a window of any size: its scale, the border around
// it, and the mapping of points and rectangles between the two. A whole scale
// keeps every field pixel a sharp square; where only a fraction fits, the
// field is shown "sharp bilinear": as if enlarged by the next whole number and
// then reduced smoothly, so each field pixel keeps its colour but for at most
// one mixed screen pixel at its edge.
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

// The largest size of the field's shape that fits in the room: as tall as
// fits with its width the height's share rounded to the nearest pixel (so
// the room's height or, within a pixel, its width is filled). A room of
// exactly that size gives that size back.
void fittingSize(int roomW, int roomH, int fieldW, int fieldH, int& w, int& h);

// How the field fills a room that is not of its own making (fullscreen).
enum class FitRule {
    Whole,  // the largest whole scale of 2 or more; below that, the largest size that fits
    Any,    // the largest size that fits, whole or not
};

// The window's client size for a scale asked for: a whole number N is
// lowered to what fits the usable area; ScreenChoices::AutoScale is the
// largest whole scale of 2 or more that fits 85 % of it, else the largest
// size that does; ScreenChoices::FitScale is that size always. Never smaller
// than the field.
void windowSize(int requested, int usableW, int usableH, int fieldW, int fieldH, int& w, int& h);

// The outer corner of a window: at the designed place when the window has its
// designed size and fits the usable area there; any other is centred in it.
void placeWindow(const ScreenArea& usable, int designedLeft, int designedTop, int outerW, int outerH, bool designedSize,
                 int& left, int& top);

struct Viewport {
    int scale = 1;  // screen pixels per field pixel when whole; 0 when the field is smoothed to its size
    int left = 0;   // the field's top-left corner in the window
    int top = 0;
    int shownW = 0;  // the field's size on the window
    int shownH = 0;
    int fieldW = 0;
    int fieldH = 0;
    int windowW = 0;
    int windowH = 0;

    // The field in a window of this size, centred.
    static Viewport letterbox(int windowW, int windowH, int fieldW, int fieldH, FitRule rule = FitRule::Whole);

    bool smooth() const { return scale == 0; }
    // Window pixel to field pixel, by the window pixel's centre. Rounds down,
    // so a point left of or above the field gets a negative coordinate, as a
    // held button may report.
    int fieldX(int windowX) const;
    int fieldY(int windowY) const;
    bool inField(int windowX, int windowY) const;
    bool inWindow(int windowX, int windowY) const {
        return windowX >= 0 && windowX < windowW && windowY >= 0 && windowY < windowH;
    }
    // The field's own rectangle on the window.
    TRect shown() const { return TRect{left, top, left + shownW, top + shownH}; }
    // The window pixels that show a field rectangle (when smoothed, also those
    // that mix it with a neighbour); empty when it lies off the field.
    TRect toWindow(const TRect& fieldRect) const;
    // Every field pixel a window rectangle shows any of (when smoothed, also
    // those mixed into it); empty when it lies off the field.
    TRect toField(const TRect& windowRect) const;
};

}  // namespace platform
