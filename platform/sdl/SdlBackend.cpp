// The game in a desktop window, through SDL2.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/Process.h"
#include "platform/desktop/SdlScreen.h"
#include "platform/sdl/LoopWait.h"
#include "platform/sdl/SdlCommon.h"

namespace platform {
// The window's display connection and its file descriptor, or null and -1
// (DisplayFd.cpp; on Windows the thread's message queue, Display.cpp).
void* displayConnection(SDL_Window* window, int& fd);
// Whether events wait in the connection's own queue, already read off the socket.
bool displayHasQueuedEvents(void* display);
}  // namespace platform

namespace platform {
namespace {

// SDL waits for the window manager to map a shown window with no time limit:
// one that never does would hold the start for ever, signals unheard.
class MapWatchdog {
public:
    explicit MapWatchdog(std::chrono::milliseconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lk(mutex_);
              if (wake_.wait_for(lk, limit, [this] { return done_; })) return;
              std::fprintf(stderr,
                           "Morvane: the window was not shown within %lld s: the window manager did not map it\n",
                           static_cast<long long>(limit.count() / 1000));
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~MapWatchdog() {
        {
            std::lock_guard<std::mutex> g(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

class SdlBackend : public SdlBackendBase {
public:
    explicit SdlBackend(ScreenChoices choices = {}, SdlScreen::Changed changed = {})
        : screen_(
              choices,
              [this, changed = std::move(changed)](const ScreenChoices& c) {
                  if (audio_) audio_->setVolume(c.volume, ScreenChoices::MaxVolume);
                  if (changed) changed(c);
              },
              [this] {
                  if (audio_) audio_->stop();
              }) {
        SDL_SetMainReady();
        // Our own handlers, which wake the loop's wait (see LoopWait.h).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        catchStopRequests();
        setStartingUp(true);
        // A click that activates the window is a click in the game too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Fullscreen stays when the window loses focus: the game pauses instead (SdlScreen).
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // We present a few small rectangles per tick: straight to the window
        // system is far cheaper than a full-window texture through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The window's class (X11) and app id (Wayland) are the desktop
        // entry's name, so the desktop shows the window under the game's own
        // icon and launcher. A class the player set is kept.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", MORVANE_APP_ID, 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", MORVANE_APP_ID, 0);
        // What sound mixers show the game's sound as.
        SDL_SetHint(SDL_HINT_APP_NAME, "Morvane");
        // The taskbar and the title bar take the program's own icon at their sizes.
        if (programHasIcon()) {
            SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
            SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
        }
        startVideo();
        // The dummy and offscreen drivers have no input of their own: only our
        // own pushed events and signals, which end any sleep, can arrive.
        const char* driver = SDL_GetCurrentVideoDriver();
        externalInput_ = !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
        startAudio();
        if (audio_) audio_->setVolume(screen_.choices().volume, ScreenChoices::MaxVolume);
        screen_.startPads();
    }

    // With no display SDL falls back to drawing nowhere; a player would see
    // nothing at all, so that counts as failing unless it was asked for. A
    // display server busy with another client can refuse us for a moment:
    // try again for up to two seconds before saying what went wrong.
    static void startVideo() {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        const bool anyDriver = asked && *asked;
        const char* x11 = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::string why;
        for (int attempt = 1;; ++attempt) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                const char* driver = SDL_GetCurrentVideoDriver();
                if (anyDriver || !driver ||
                    (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
                    return;
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                why = displayDriverError(x11, wayland);
            } else {
                why = SDL_GetError();
            }
            if (anyDriver || !displayNamed || std::chrono::steady_clock::now() >= deadline) break;
            SDL_Delay(static_cast<Uint32>(std::min(40 * attempt, 200)));
        }
        SDL_Quit();
        if (anyDriver) throw Exception("Cannot start the video system: " + why);
        throw Exception("No display to open the window on (" + why + "): start it from a graphical session");
    }

    // What the window system's own drivers say when asked by name.
    static std::string displayDriverError(const char* x11, const char* wayland) {
        std::string why;
        const std::pair<const char*, const char*> drivers[] = {{"x11", x11}, {"wayland", wayland}};
        for (const auto& [name, display] : drivers) {
            if (!display || !*display) continue;
            if (SDL_VideoInit(name) == 0) {
                SDL_VideoQuit();  // it answers now: the next attempt will take it
                continue;
            }
            if (!why.empty()) why += "; ";
            why += std::string(SDL_GetError()) + " on display " + display;
        }
        return why.empty() ? "no DISPLAY or WAYLAND_DISPLAY is set" : why;
    }

    ~SdlBackend() override {
        setStartingUp(false);
        audio_.reset();
        closeWindow();
        SDL_Quit();
    }

    void openWindow(const WindowSettings& settings) override {
        if (window_) return;
        int width = 0, height = 0;
        screen_.windowSize(settings.clientWidth, settings.clientHeight, settings.left, settings.top, width, height);
        window_ =
            SDL_CreateWindow(settings.caption.c_str(), settings.left, settings.top, width, height, SDL_WINDOW_HIDDEN);
        if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
        if (settings.icon.argb && settings.icon.width > 0 && !programHasIcon()) {
            SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(settings.icon.argb),
                                                               settings.icon.width, settings.icon.height, 32,
                                                               settings.icon.width * 4, SDL_PIXELFORMAT_ARGB8888));
            if (icon) SDL_SetWindowIcon(window_, icon.get());
        }
        {
            MapWatchdog watchdog(std::chrono::seconds(5));
            SDL_ShowWindow(window_);
        }
        setStartingUp(false);
        display_ = displayConnection(window_, displayFd_);
        // Showing the window read its first events off the connection.
        displaySpoke_ = true;
        screen_.attach(window_, settings.left, settings.top);
    }

    void closeWindow() override {
        screen_.detach();
        SdlBackendBase::closeWindow();
        display_ = nullptr;
        displayFd_ = -1;
    }

    // Gathering the window system's events costs a dozen system calls: do it
    // only when the display connection has spoken, or when Xlib already holds
    // events it read while waiting for a reply (after a present).
    void pumpEvents() override {
        if (displayFd_ < 0 || displaySpoke_ || displayHasQueuedEvents(display_)) {
            SDL_PumpEvents();
            displaySpoke_ = false;
        }
        SDL_Event motion;
        if (screen_.pumpPads(tickCount(), motion)) SDL_PushEvent(&motion);
        SDL_Rect changed;
        if (window_ && screen_.stepNotices(tickCount(), SDL_GetWindowSurface(window_), changed))
            SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }

    bool pollEvent(InputEvent& out) override {
        if (takeStopRequest()) {
            out = InputEvent{};
            out.kind = InputEvent::Kind::Stop;
            return true;
        }
        return SdlBackendBase::pollEvent(out);
    }

    void waitUntil(std::optional<std::uint32_t> tick) override {
        // The instant the millisecond counter turns to `tick`: waking then, not
        // at the next whole millisecond after it, keeps ticks 12 ms apart.
        std::optional<Clock::time_point> deadline;
        if (tick) {
            auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
            auto ahead = static_cast<std::int32_t>(*tick - static_cast<std::uint32_t>(nowMs.count()));
            if (ahead <= 0) return;
            deadline = Clock::time_point(nowMs + std::chrono::milliseconds(ahead));
        }
        // Pads speak to no file we can sleep on: wake in time to read them;
        // and a notice fades by itself.
        for (int ms : {screen_.padWait(), screen_.noticeWait(tickCount())}) {
            if (ms < 0) continue;
            auto due = Clock::now() + std::chrono::milliseconds(ms);
            if (!deadline || due < *deadline) deadline = due;
        }
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        // A stop signal ends every sleep below.
        if (displayFd_ >= 0) {
            if (displayHasQueuedEvents(display_)) return;
            // Sleep on the display connection itself.
            if (sleepUntil(deadline, displayFd_)) displaySpoke_ = true;
            return;
        }
        if (externalInput_) {
            // No connection to sleep on (Wayland): SDL waits in whole
            // milliseconds and cannot watch for our stop requests, so it waits
            // in slices short enough for one to be heard in time.
            constexpr long long Slice = 100;
            long long left = Slice + 1;
            if (deadline)
                left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(left, Slice)))) return;
            // After a whole slice the loop asks again; else the last fraction of a millisecond below.
            if (left > Slice) return;
        }
        // The rest, or a tenth of a second with nothing else to listen to.
        sleepUntil(deadline ? *deadline : Clock::now() + std::chrono::milliseconds(100));
    }

    std::uint32_t tickCount() override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
        return static_cast<std::uint32_t>(ms);
    }

    void showPaused(bool on) override { screen_.showPaused(on); }

    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        int w = 0, h = 0;
        screen_.fieldSize(w, h);
        SDL_Surface* frame = frameSurface(pixels, w, h, pitch);
        if (!frame) return;
        SDL_Rect sdlRects[TDirtyRegionMax];
        int n = screen_.present(frame, target, rects, count, sdlRects, TDirtyRegionMax);
        SDL_UpdateWindowSurfaceRects(window_, sdlRects, n);
    }

protected:
    bool filter(SDL_Event& e, bool& anywhere) override { return screen_.filter(e, anywhere); }
    bool exposed(TRect& part) override { return screen_.takeExposed(part); }
    bool muted() const override { return screen_.muted(); }
    bool taken(InputEvent& out) override { return screen_.taken(out); }

public:
    bool calmFaces() override { return screen_.choices().calm; }

private:
    static constexpr int TDirtyRegionMax = 64;
    using Clock = std::chrono::steady_clock;
    void* display_ = nullptr;
    int displayFd_ = -1;
    bool displaySpoke_ = false;
    bool externalInput_ = true;
    SdlScreen screen_;
};

}  // namespace

std::unique_ptr<Backend> makeBackend() { return std::make_unique<SdlBackend>(); }

std::unique_ptr<Backend> makeBackend(const ScreenChoices& choices, std::function<void(const ScreenChoices&)> changed) {
    return std::make_unique<SdlBackend>(choices, std::move(changed));
}

}  // namespace platform
