#pragma once
// The game on the headless backend's manual clock, seen and played through
// the desktop's screen: every presented rectangle also goes through the
// scaler into a window-sized surface, and input comes as SDL events (mouse,
// keys, game pads) through the screen's mapping, as in the desktop window.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/desktop/SdlScreen.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlInput.h"
#include "tests/Harness.h"

class ScreenHeadless : public platform::HeadlessBackend {
public:
    platform::SdlScreen screen;
    SDL_Surface* target = nullptr;
    const std::uint32_t* lastPixels = nullptr;
    int lastPitch = 0;
    std::uint64_t updatedPixels = 0;
    int scaledPresents = 0;
    int noticeSteps = 0;  // changes of the notices drawn over the window

    explicit ScreenHeadless(platform::ScreenChoices choices = {}) : screen(choices) {}

    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        HeadlessBackend::present(pixels, pitch, rects, count);
        lastPixels = pixels;
        lastPitch = pitch;
        if (!target) return;
        // Kept, as the desktop keeps its own: the screen draws from it again
        // between presents (a notice's fade).
        if (!frame_ || frame_->pixels != pixels)
            frame_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), 500, 420, 32, pitch,
                                                            SDL_PIXELFORMAT_RGB888));
        SDL_Rect out[64];
        int n = screen.present(frame_.get(), target, rects, count, out, 64);
        for (int i = 0; i < n; ++i) updatedPixels += static_cast<std::uint64_t>(out[i].w) * out[i].h;
        ++scaledPresents;
    }
    platform::SurfacePtr frame_;

    // The desktop's order: pads read, then SDL's queue through the screen.
    void pumpEvents() override {
        SDL_Event motion;
        if (screen.pumpPads(now, motion)) SDL_PushEvent(&motion);
        SDL_Rect changed;
        if (screen.stepNotices(now, target, changed)) ++noticeSteps;
    }
    bool pollEvent(platform::InputEvent& ev) override {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            bool anywhere = false;
            if (screen.filter(e, anywhere)) {
                if (screen.taken(ev)) return true;
                continue;
            }
            platform::InputEvent in;
            if (!platform::translateEvent(e, in)) continue;
            in.anywhere = anywhere;
            push(in);
        }
        return HeadlessBackend::pollEvent(ev);
    }
    bool keyHeld(int vk) override { return platform::arrowKeyHeld(vk) || HeadlessBackend::keyHeld(vk); }
    void showPaused(bool on) override {
        HeadlessBackend::showPaused(on);
        screen.showPaused(on);
    }
};

// A left button's press or release, or a move, at window pixels.
inline SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    }
    return e;
}

// A fresh game shown through a ScreenHeadless in a window of the given size
// (the window's pixels start magenta: every one must be written).
class ScreenGame : public PlatformFixture {
protected:
    void start(int windowW, int windowH, platform::ScreenChoices choices = {}) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        auto b = std::make_unique<ScreenHeadless>(choices);
        sb = b.get();
        platform::startApplication(std::move(b));
        hb = sb;
        hb->now = 100000;
        Application->Title = "Morvane";
        sb->target = SDL_CreateRGBSurfaceWithFormat(0, windowW, windowH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(sb->target, nullptr, 0x00FF00FF);
        Application->CreateForm(Form1);
        Application->ShowMainForm();
        runFor(20);
    }
    void TearDown() override {
        SDL_Surface* t = sb ? sb->target : nullptr;
        platform::stopApplication();
        if (t) SDL_FreeSurface(t);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        PlatformFixture::TearDown();
    }
    TForm1& F() { return *Form1; }
    // A mouse event at window pixels, into SDL's queue as the window system would put it.
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e = mouseEvent(type, x, y);
        SDL_PushEvent(&e);
    }
    static void click(int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    ScreenHeadless* sb = nullptr;
};
