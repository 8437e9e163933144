#pragma once
// The window as the player sees it and plays it: the field at a whole-number
// scale, or smoothed sharply to a size where no whole scale of 2 fits, with a
// dim frame round it where the window has room; the mouse and the game pads
// mapped back to field pixels; and the player's own keys (F11 or Alt+Enter
// for fullscreen, M for sound, - and + for its volume). The game behind it
// still sees a 500 x 420 client area and field coordinates.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/NoticeBoard.h"
#include "platform/SdlPtrs.h"
#include "platform/Types.h"
#include "platform/desktop/Settings.h"
#include "platform/desktop/SharpScale.h"
#include "platform/desktop/Viewport.h"
#include "platform/sdl/Gamepads.h"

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
    // After the window is shown: puts its outer corner at the designed place
    // when it has the field's own size, else centres it, and goes fullscreen
    // if chosen.
    void attach(SDL_Window* window, int designedLeft, int designedTop);
    void detach();
    void fieldSize(int& w, int& h) const {
        w = fieldW_;
        h = fieldH_;
    }

    // Takes the player's keys and pad buttons, notes window size changes and
    // maps mouse positions to field pixels in place. True when the event is
    // used up here. A press or release on the border around the field becomes
    // one at the nearest field pixel; a move over it is set `anywhere`: the
    // game takes it as it takes the moves of a held button.
    bool filter(SDL_Event& e, bool& anywhere);
    bool filter(SDL_Event& e) {
        bool anywhere = false;
        return filter(e, anywhere);
    }
    // After filter: the field pixels a part of the window uncovered shows,
    // once, when the window system named that part (X). Where it names none,
    // SDL's own expose goes on to the game as one of the whole window.
    bool takeExposed(TRect& onField);

    // Shows field rectangles of `frame` (field-sized) in `target`, scaled;
    // writes the window rectangles that changed to `out` and returns how many.
    int present(SDL_Surface* frame, SDL_Surface* target, const TRect* rects, int count, SDL_Rect* out, int maxOut);

    // Game pads from now on (the desktop's; tests start them where they need them).
    void startPads();
    // Reads the pads and moves the pointer with the right stick: the
    // system's own pointer where it can be moved (X11), else true with a
    // mouse motion in window pixels in `motion` for the caller to queue.
    bool pumpPads(std::uint32_t nowMs, SDL_Event& motion);
    // The longest the program may sleep before pumpPads is due, in ms; -1: no limit.
    int padWait() const { return pads_ ? pads_->pollWithin() : -1; }
    // The pad's pointer in window pixels.
    void padPointer(int& x, int& y) const;
    int padCount() const { return pads_ ? pads_->count() : 0; }

    // The pause key or a lost window the filter took, once.
    bool taken(InputEvent& out);
    // The player's pause began or ended.
    void showPaused(bool on);
    // Brings the notices shown over the picture to `nowMs`, in `target`:
    // true with the window rectangle that changed in `changed`.
    bool stepNotices(std::uint32_t nowMs, SDL_Surface* target, SDL_Rect& changed);
    // Milliseconds until the notices change by themselves; -1: not before a key.
    int noticeWait(std::uint32_t nowMs) const { return notices_.wait(nowMs); }
    // Where the notice shown now lies in the window; empty for none.
    TRect noticePlace() const { return noticeAt_; }

    bool muted() const { return choices_.mute; }
    bool fullscreen() const { return choices_.fullscreen; }
    const ScreenChoices& choices() const { return choices_; }
    const Viewport& viewport() const { return view_; }

    // The frame round the field: dim enough to leave the field in front.
    static constexpr std::uint8_t FrameRed = 0x3C, FrameGreen = 0x34, FrameBlue = 0x3A;
    // As wide as one field pixel on the screen.
    int frameWidth() const;

private:
    void toggleFullscreen();
    void toggleMute();
    // One step of volume down (-1) or up (+1), within 0..MaxVolume.
    void stepVolume(int step);
    // Shows the whole field again with its border, after the window changed.
    void refresh();
    FitRule rule() const { return choices_.scale == ScreenChoices::FitScale ? FitRule::Any : FitRule::Whole; }
    void drawField(SDL_Surface* frame, SDL_Surface* target, const TRect& onWindow);
    void drawFrame(SDL_Surface* target) const;
    // The border round the field again, where a part of the window that shows it was uncovered.
    void showBorder(const TRect& onWindow);
    // Where a notice of w x h of its own pixels goes in the window: in the
    // frame below or above the field where there is room, else over the field.
    TRect placeNotice(int w, int h, bool lasting) const;
    // The window's rectangle drawn again from the field and the frame, with
    // the notice over it where it lies.
    void redrawUnderNotice(SDL_Surface* target, const TRect& area);
    // Puts the notice shown now over the window, within `clip`; notes its place.
    void blendNotice(SDL_Surface* target, const TRect* clip);
    // A real pointer's place, unless it is where the pad put it.
    void notePointer(int windowX, int windowY);
    SDL_Event padButton(bool down) const;

    ScreenChoices choices_;
    Changed changed_;
    Silence silence_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* lastFrame_ = nullptr;
    int fieldW_ = 0;
    int fieldH_ = 0;
    int clientW_ = 0;  // the window's size as made for the chosen scale
    int clientH_ = 0;
    Viewport view_;
    bool wholeWindow_ = true;
    // The window system named the parts it uncovered since SDL's last expose,
    // which then stands for those same parts.
    bool partsNamed_ = false;
    bool exposedKnown_ = false;
    TRect exposed_;
    // Where the window was before fullscreen, for a screen with no window manager.
    SDL_Rect windowed_{0, 0, 0, 0};
    SharpScale sharp_;
    // The smoothed field, for a window whose pixels are not the field's format.
    SurfacePtr smoothed_;

    std::unique_ptr<Gamepads> pads_;
    float padX_ = 0;  // the pad's pointer in field pixels
    float padY_ = 0;
    bool padKnown_ = false;
    int sentX_ = -1;  // where the pad last put the pointer, in window pixels
    int sentY_ = -1;
    std::vector<SDL_Point> placed_;  // the places not yet reported back
    std::optional<InputEvent::Kind> taken_;
    std::string caption_;  // the window's own title, while paused
    NoticeBoard notices_;
    TRect noticeAt_{0, 0, 0, 0};  // where the notice shown lies in the window
    SurfacePtr noticeSurface_;    // the shown notice's picture, for blending
    const NoticePicture* noticeDrawn_ = nullptr;
    bool warpReported_ = false;  // the pad moves the system's pointer, which reports the move
};

}  // namespace platform
