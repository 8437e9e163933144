#pragma once
// Game pads through SDL's game controller support, opened as they come and
// closed as they go, also in the middle of a game. A pad stands in for the
// keyboard and the mouse: its d-pad and left stick are the arrow keys (read
// with the keyboard in arrowKeyHeld), its right stick moves the pointer, its
// south button (A, Cross) is the left mouse button, Start is the pause key
// and Back (Select) the fullscreen key; the shoulder buttons turn the sound
// down and up.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

class Gamepads {
public:
    // What a pad's event stands for.
    enum class Action { None, Press, Release, Fullscreen, Pause, VolumeDown, VolumeUp };

    // Starts SDL's game controller support; without it there are no pads and
    // nothing else changes. `announced`: the system tells when a pad comes
    // (the browser's gamepadconnected), so none is looked for while none is open.
    // `lookNow` false: started by the first look(true) instead.
    explicit Gamepads(bool announced = false, bool lookNow = true);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool started() const { return started_; }
    // Stops looking for pads, while none is open, or looks again: where
    // looking costs by itself (a browser polls the pads for as long as a page
    // listens for them).
    void look(bool on);
    int count() const { return static_cast<int>(open_.size()); }
    // SDL reads the pads only when asked, or when it gathers the window
    // system's events: reads them now if any is open, and looks for new ones
    // once a second.
    void poll(std::uint32_t nowMs);
    // The longest the program may sleep before polling again, in ms; -1: no limit.
    int pollWithin() const;
    // Opens and closes pads and says what a button stands for. True when `e`
    // was a pad's: the caller has nothing more to do with it than `action`.
    bool take(const SDL_Event& e, Action& action);
    // The right stick of the pad that pulls furthest: each axis -1..1, 0 in
    // the dead zone.
    void pull(float& x, float& y) const;
    // Moves a pointer at (x, y), in pixels of a w x h field, by the right
    // stick for the time since the last call, and keeps it on the field.
    // True when it moved.
    bool steer(std::uint32_t nowMs, float& x, float& y, int w, int h);

private:
    bool started_ = false;
    // The system has pads to offer: looking again may start them again.
    bool available_ = false;
    bool announced_ = false;
    std::vector<SDL_GameController*> open_;
    std::uint32_t lastLook_ = 0;
    std::uint32_t lastSteer_ = 0;
};

}  // namespace platform
