#pragma once
// The window as the player sees it: the field at a whole-number scale or
// fullscreen with a black border, the mouse mapped back to field pixels, and
// the player's own keys (F11 or Alt+Enter for fullscreen, M for sound). The
// game behind it still sees a 500 x 420 client area and field coordinates.
#include <SDL.h>

#include <functional>

#include "platform/Types.h"
#include "platform/desktop/Settings.h"
#include "platform/desktop/Viewport.h"

namespace platform {

class SdlScreen {
public:
    using Changed = std::function<void(const ScreenChoices&)>;
    using Silence = std::function<void()>;
    // `changed` hears every choice the player makes with a key; `silence`
    // stops the sound that plays.
    explicit SdlScreen(ScreenChoices choices = {}, Changed changed = {}, Silence silence = {});

    // The size of the window to create for the field, at the chosen scale on
    // the display that holds the designed corner.
    void windowSize(int fieldW, int fieldH, int designedLeft, int designedTop, int& w, int& h);
    // After the window is shown: puts its outer corner at the designed place,
    // or centres it if it does not fit there, and goes fullscreen if chosen.
    void attach(SDL_Window* window, int designedLeft, int designedTop);
    void detach();
    void fieldSize(int& w, int& h) const {
        w = fieldW_;
        h = fieldH_;
    }

    // Takes the player's keys, notes window size changes and maps mouse
    // positions to field pixels in place. True when the event is used up
    // here, among them a press outside the field.
    bool filter(SDL_Event& e);

    // Shows field rectangles of `frame` (field-sized) in `target`, scaled;
    // writes the window rectangles that changed to `out` and returns how many.
    int present(SDL_Surface* frame, SDL_Surface* target, const TRect* rects, int count, SDL_Rect* out, int maxOut);

    bool muted() const { return choices_.mute; }
    bool fullscreen() const { return choices_.fullscreen; }
    const ScreenChoices& choices() const { return choices_; }
    const Viewport& viewport() const { return view_; }

private:
    void toggleFullscreen();
    void toggleMute();
    // Shows the whole field again with its border, after the window changed.
    void refresh();

    ScreenChoices choices_;
    Changed changed_;
    Silence silence_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* lastFrame_ = nullptr;
    int fieldW_ = 0;
    int fieldH_ = 0;
    int windowScale_ = 1;
    Viewport view_;
    bool wholeWindow_ = true;
};

}  // namespace platform
