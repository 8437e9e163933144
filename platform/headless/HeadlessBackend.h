#pragma once
// A backend with no window, for tests: a manual clock, scripted input, and
// logs of what was presented, played and reported.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    struct SoundEvent {
        std::uint32_t tick;
        const std::uint8_t* wav;  // null: playback stopped
        std::size_t size;
    };
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    // ---- the clock ----
    // The clock stands still until a test moves it or the code waits: every
    // wait moves it on to its deadline, so pauses end without a real clock.
    std::uint32_t now = 0;
    void advance(std::uint32_t ms) { now += ms; }
    // A wait that would cross the test's horizon stops there; once past it,
    // waits move the clock 1 ms at a time.
    bool horizonSet = false;
    std::uint32_t horizon = 0;

    // ---- scripted input ----
    void mouseDown(int x, int y, TMouseButton b = mbLeft, bool doubleClick = false);
    void mouseUp(int x, int y, TMouseButton b = mbLeft);
    void click(int x, int y, TMouseButton b = mbLeft) {
        mouseDown(x, y, b);
        mouseUp(x, y, b);
    }
    // A click that arrives when the clock reaches `tick`: a wait stops there,
    // so the click lands inside whatever pause is running at that moment.
    // Clicks are taken in the order given.
    void clickAt(std::uint32_t tick, int x, int y, TMouseButton b = mbLeft);
    void mouseMove(int x, int y);
    void expose();
    // Part of the window uncovered: only this rectangle is repainted.
    void expose(const TRect& r);
    void requestClose();
    // Any input as a real backend would hand it over.
    void push(const InputEvent& e) { events_.push_back(e); }
    // The same, arriving when the clock reaches `tick` (in order, as clickAt).
    void pushAt(std::uint32_t tick, const InputEvent& e) { timed_.push_back(Timed{tick, e}); }
    void setKey(int vk, bool held) {
        if (held) {
            keys_.insert(vk);
        } else {
            keys_.erase(vk);
        }
    }

    // ---- what the program did ----
    bool windowOpen = false;
    WindowSettings window;
    std::vector<std::uint32_t> icon;
    int presents = 0;
    // What the window shows: every presented rectangle copied in, XRGB rows.
    std::vector<std::uint32_t> screen;
    // Pixels sent to the screen, over all presents.
    long long presentedPixels = 0;
    int waits = 0;
    std::vector<SoundEvent> sounds;
    bool soundHeld = false;
    std::vector<ErrorBox> errors;

    // Backend
    void openWindow(const WindowSettings& settings) override;
    void closeWindow() override { windowOpen = false; }
    void holdSound(bool on) override { soundHeld = on; }
    // The calm choice the game is told of.
    bool calm = false;
    bool calmFaces() override { return calm; }
    bool pollEvent(InputEvent& ev) override;
    void waitUntil(std::optional<std::uint32_t> tick) override;
    std::uint32_t tickCount() override { return now; }
    bool keyHeld(int vk) override { return keys_.count(vk) != 0; }
    void present(const std::uint32_t* pixels, int pitchBytes, const TRect* rects, int count) override;
    void showError(const std::string& caption, const std::string& text) override {
        errors.push_back(ErrorBox{caption, text});
    }
    void playSound(const std::uint8_t* wav, std::size_t size) override { sounds.push_back(SoundEvent{now, wav, size}); }
    void soundReleased(const std::uint8_t*) override {}

private:
    struct Timed {
        std::uint32_t tick;
        InputEvent event;
    };
    // Moves the timed input that is due into the queue.
    void takeDue();
    std::deque<InputEvent> events_;
    std::deque<Timed> timed_;
    std::set<int> keys_;
};

// Installs a fresh Application on a new headless backend and returns the backend.
HeadlessBackend& startHeadless();

}  // namespace platform
