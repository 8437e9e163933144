#pragma once
// The narrow interface between the framework and what really runs it: a real
// window with SDL, or a scripted stand-in for tests. Game code never sees it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Types.h"

namespace platform {

struct InputEvent {
    // Stop: the system asks the program to end now (a signal), even mid-pause.
    // KeyDown, KeyUp: a key the window may take for a click (TForm::KeyClicks).
    // Pause: the player's pause key or button, which also resumes. Away: the
    // window lost the player (focus, minimised, a hidden page), with the
    // automatic pause on.
    enum class Kind { MouseDown, MouseUp, MouseMove, Expose, Close, Stop, KeyDown, KeyUp, Pause, Away };
    Kind kind = Kind::Expose;
    int x = 0;
    int y = 0;
    TMouseButton button = mbLeft;
    bool doubleClick = false;
    // KeyDown, KeyUp: the virtual-key code (VK_RETURN, VK_SPACE, '1', 'E', ...).
    int key = 0;
    // A move the window answers wherever it lies, as it answers those of a
    // held button: over the border round a scaled field, outside 0..499.
    bool anywhere = false;
    // Expose: the uncovered rectangle from (x, y), in client pixels; a width
    // of 0 means the whole window.
    int width = 0;
    int height = 0;
};

// A 32 x 32 icon as ARGB pixels, top row first.
struct IconPixels {
    int width = 0;
    int height = 0;
    const std::uint32_t* argb = nullptr;
};

struct WindowSettings {
    std::string caption;
    int left = 0;  // outer top-left corner on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    IconPixels icon;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void openWindow(const WindowSettings& settings) = 0;
    virtual void closeWindow() = 0;
    // Gathers what the system has for us; called once before a round of pollEvent.
    virtual void pumpEvents() {}
    // Next raw input event, if one is waiting.
    virtual bool pollEvent(InputEvent& ev) = 0;
    // Blocks until an event may be waiting or tickCount() reaches `tick`
    // (at once if it already has); with no tick, until an event.
    virtual void waitUntil(std::optional<std::uint32_t> tick) = 0;
    // Milliseconds, unsigned 32-bit, wrapping.
    virtual std::uint32_t tickCount() = 0;
    // Virtual-key codes of the framework (VK_LEFT, VK_RIGHT, ...).
    virtual bool keyHeld(int vk) = 0;
    // Shows the given pixel rectangles of the composed client area (XRGB rows).
    virtual void present(const std::uint32_t* pixels, int pitchBytes, const TRect* rects, int count) = 0;
    virtual void showError(const std::string& caption, const std::string& text) = 0;
    // Starts a WAV file image in the background, cutting off the one playing;
    // null or unplayable data stops playback and plays nothing.
    virtual void playSound(const std::uint8_t* wav, std::size_t size) = 0;
    // A wave's bytes are set and stay put until soundReleased: any reading or
    // converting happens here, so that playSound is quick for any data.
    virtual void soundLoaded(const std::uint8_t*, std::size_t) {}
    // Memory that held a wave is about to go away: stop reading it.
    virtual void soundReleased(const std::uint8_t* wav) = 0;
    // A game is on: keep the sound output ready, so that no sound waits for
    // it to open; off, it may be let go after silence.
    virtual void holdSound(bool) {}
    // The player's calm choice: each brick's face holds its expression longer.
    virtual bool calmFaces() { return false; }
    // The player's pause began or ended: say so, and how to go on.
    virtual void showPaused(bool) {}
};

struct ScreenChoices;

// The backend this build runs the game with: the desktop window or the page,
// as the build chose (MORVANE_BACKEND).
std::unique_ptr<Backend> makeBackend();
// The same at the player's chosen scale, fullscreen and sound; `changed`
// hears the choices the player changes with a key while the game runs.
std::unique_ptr<Backend> makeBackend(const ScreenChoices& choices, std::function<void(const ScreenChoices&)> changed);

// The installed backend; throws when there is none.
Backend& backend();
bool hasBackend();
// Installs the backend used from now on; returns the previous one.
std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> b);

}  // namespace platform
