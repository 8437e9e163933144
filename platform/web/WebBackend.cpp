// The game in a browser tab: SDL2 compiled to WebAssembly draws into the
// page's canvas and plays through Web Audio. The event loop blocks as on the
// desktop; ASYNCIFY turns each wait into a return to the browser. What runs in
// the page (the wait, the paints, the pointer, the sound) is JavaScript of its
// own, in the libraries beside this file (see WebImports.h).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/NoticeBoard.h"
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/SdlInput.h"
#include "platform/web/WebImports.h"

namespace platform {
namespace {

int SDLCALL wakeOnInput(void*, SDL_Event* e) {
    const bool move = e->type == SDL_MOUSEMOTION || e->type == SDL_CONTROLLERAXISMOTION || e->type == SDL_JOYAXISMOTION;
    morvane_wake(move ? 0 : 1);
    return 1;
}

class WebBackend : public SdlBackendBase {
public:
    WebBackend() {
        SDL_SetMainReady();
        // The loop yields to the browser in its own waits; SDL's extra yield on
        // every present would cost a clamped timer each time.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw Exception(std::string("Cannot start the video system: ") + SDL_GetError());
        // Web Audio: the sounds' player and its context are made now, not in
        // the first click (the menu choice), which they would make late; the
        // context stays suspended until that click's sound resumes it.
        morvane_audio_open(static_cast<double>(WavOut::BufferFrames) / WavOut::Rate);
        // The browser shows pads only to the tab in front, and SDL's own
        // check of the keyboard's focus would drop their presses in a page.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The start has enough to do (a fresh browser's first look at the
        // pads alone takes milliseconds): pads are first looked for once the
        // page has been up as long as idle hands take.
        pads_ = std::make_unique<Gamepads>(true, false);
        handAt_ = tickCount();
        SDL_AddEventWatch(&wakeOnInput, nullptr);
    }

    ~WebBackend() override {
        SDL_DelEventWatch(&wakeOnInput, nullptr);
        pads_.reset();
        closeWindow();
        SDL_Quit();
    }

    void openWindow(const WindowSettings& settings) override {
        if (window_) return;
        // The page sizes and scales the canvas; SDL keeps the keys and the page's life.
        window_ = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   settings.clientWidth, settings.clientHeight, 0);
        if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
        // The page's own pointer handlers give the mouse and touch (see
        // morvane_open): SDL's would only see the canvas, and would cancel
        // touches the browser may not let go of.
        const char* canvas = "#canvas";
        emscripten_set_mousemove_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mousedown_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
        emscripten_set_mouseenter_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mouseleave_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_wheel_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchstart_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchend_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchmove_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchcancel_callback(canvas, nullptr, 0, nullptr);
        width_ = settings.clientWidth;
        height_ = settings.clientHeight;
        padX_ = width_ / 2.0f;
        padY_ = height_ / 2.0f;
        // Opaque black until the game draws.
        shown_.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
        field_ = shown_;
        notices_.setMaxWidth(width_ - 16);
        morvane_open(static_cast<int>(reinterpret_cast<std::uintptr_t>(shown_.data())), width_, height_);
    }

    bool pollEvent(InputEvent& out) override {
        int e[5];
        while (morvane_next_input(e)) {
            if (e[0] == 3) {
                if (muted()) morvane_sound_play(0, 0);
                notices_.pass(NoticeContent{muted() ? "Sound off" : "Sound on"});
                continue;
            }
            if (e[0] == 5) {
                notices_.pass(NoticeContent{"Volume", morvane_volume()});
                continue;
            }
            if (e[0] == 4) {
                out = InputEvent{InputEvent::Kind::Pause};
                return true;
            }
            static constexpr InputEvent::Kind kinds[] = {InputEvent::Kind::MouseMove, InputEvent::Kind::MouseDown,
                                                         InputEvent::Kind::MouseUp};
            handAt_ = tickCount();
            out = InputEvent{kinds[e[0]]};
            out.x = e[1];
            out.y = e[2];
            // The pad's pointer goes on from wherever the mouse or a finger left it.
            padX_ = e[1] + 0.5f;
            padY_ = e[2] + 0.5f;
            sentX_ = sentY_ = -1;
            out.button = e[3] == 3 ? mbRight : e[3] == 2 ? mbMiddle : mbLeft;
            out.doubleClick = e[4] != 0;
            return true;
        }
        return SdlBackendBase::pollEvent(out);
    }

    // SDL reads the open pads as it gathers events; the right stick moves the pointer.
    void pumpEvents() override {
        SDL_PumpEvents();
        stepNotices();
        pads_->look(handsIdleMs() < 0);
        if (!pads_->count() || !pads_->steer(tickCount(), padX_, padY_, width_, height_)) return;
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = static_cast<int>(padX_);
        m.motion.y = static_cast<int>(padY_);
        if (m.motion.x == sentX_ && m.motion.y == sentY_) return;
        sentX_ = m.motion.x;
        sentY_ = m.motion.y;
        SDL_PushEvent(&m);
    }

    void waitUntil(std::optional<std::uint32_t> tick) override {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        // A wave is readied for the page while the loop has time to spare,
        // one a wait.
        if (!unready_.empty() &&
            (!tick || static_cast<std::int32_t>(*tick - tickCount()) > static_cast<std::int32_t>(SpareMs)))
            ready(unready_.begin()->first);
        // A pad says nothing by itself: while one is open, wake in time to
        // read it; and look for pads again once the hands are idle.
        int padMs = pads_->pollWithin();
        // Also in time for a notice's next step of fading.
        for (int ms : {handsIdleMs(), notices_.wait(tickCount())})
            if (ms >= 0) padMs = padMs < 0 ? ms : std::min(padMs, ms);
        double now = std::floor(emscripten_get_now());
        if (!tick) {
            morvane_wait(padMs < 0 ? -1 : now + padMs);
            return;
        }
        // The instant the millisecond counter turns to `tick`, on the page clock.
        auto ahead = static_cast<std::int32_t>(*tick - static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)));
        if (ahead <= 0) return;
        morvane_wait(now + (padMs < 0 ? ahead : std::min(ahead, padMs)));
    }

    // The page clock, whole milliseconds, wrapping at 2^32 like the desktop's.
    std::uint32_t tickCount() override {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
    }

    void showPaused(bool on) override {
        notices_.last(on ? std::optional<NoticeContent>(NoticeContent{"Paused - P, a click or a tap goes on"})
                         : std::nullopt);
        stepNotices();
        morvane_paused(on ? 1 : 0);
    }

    // Copies the rectangles into the canvas's pixels (RGBA bytes) and marks
    // for the page to paint only the part of each that changed: the game
    // redraws the ball every tick, also while it rests on the bar, and a
    // paint of the same pixels still costs the browser a whole frame. A
    // notice is composed over the copy, never into the game's picture.
    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        const auto rgba = [](std::uint32_t p) {
            return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        };
        for (int i = 0; i < count; ++i) {
            int left = std::max(0, rects[i].Left), top = std::max(0, rects[i].Top);
            int right = std::min(width_, rects[i].Right), bottom = std::min(height_, rects[i].Bottom);
            if (left >= right || top >= bottom) continue;
            int x0 = right, x1 = left, y0 = bottom, y1 = top;
            for (int y = top; y < bottom; ++y) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                        static_cast<std::size_t>(y) * pitch);
                const std::size_t row = static_cast<std::size_t>(y) * width_;
                std::uint32_t* to = &field_[row];
                int from = left, end = right;
                while (from < end && to[from] == rgba(in[from])) ++from;
                if (from == end) continue;
                while (to[end - 1] == rgba(in[end - 1])) --end;
                for (int x = from; x < end; ++x) to[x] = rgba(in[x]);
                std::copy(to + from, to + end, &shown_[row + from]);
                x0 = std::min(x0, from);
                x1 = std::max(x1, end);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
            if (x0 >= x1) continue;
            morvane_mark(x0, y0, x1 - x0, y1 - y0);
            // The notice again over what changed beneath it.
            const TRect under = common(TRect{x0, y0, x1, y1}, noticeAt_);
            if (!empty(under)) composeNotice(under);
        }
        morvane_present();
    }

    // The notices' next step: the part of the canvas they leave or take
    // is composed again from the field, and painted.
    void stepNotices() {
        if (!window_ || !notices_.step(tickCount())) return;
        std::uint8_t alpha = 0;
        const NoticePicture* p = notices_.shown(alpha);
        const TRect before = noticeAt_;
        noticeAt_ = p ? placeNotice(TRect{0, 0, width_, height_}, width_, height_, 1, p->width, p->height,
                                    notices_.showingLasting())
                      : TRect{0, 0, 0, 0};
        const TRect area = common(joined(before, noticeAt_), TRect{0, 0, width_, height_});
        if (empty(area)) return;
        composeNotice(area);
        morvane_mark(area.Left, area.Top, area.Width(), area.Height());
        morvane_present();
    }

    // The canvas's pixels in `area`: the field's, with the notice over them.
    void composeNotice(const TRect& area) {
        for (int y = area.Top; y < area.Bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width_;
            std::copy(&field_[row + area.Left], &field_[row + area.Right], &shown_[row + area.Left]);
        }
        std::uint8_t alpha = 0;
        if (const NoticePicture* p = notices_.shown(alpha))
            blendNoticeRgba(*p, alpha, noticeAt_.Left, noticeAt_.Top, shown_.data(), width_, height_, area);
    }

    void playSound(const std::uint8_t* wav, std::size_t size) override {
        if (muted()) wav = nullptr;
        ready(wav);
        morvane_sound_play(key(wav), static_cast<int>(size));
    }

    // The waves come while the game starts, which is not to wait for the
    // page to turn them into its own buffers: that is done at the first
    // play, or before, in the loop's spare time (see waitUntil).
    void soundLoaded(const std::uint8_t* wav, std::size_t size) override {
        morvane_sound_release(key(wav));
        if (wav && size != 0) unready_[wav] = size;
    }

    void soundReleased(const std::uint8_t* wav) override {
        unready_.erase(wav);
        morvane_sound_release(key(wav));
    }
    bool calmFaces() override { return morvane_calm() != 0; }

protected:
    bool muted() const override { return morvane_muted() != 0; }

    // A pad's south button is a left press at its pointer, its west, north and
    // east buttons the keys 1, 2 and 3, Start the pause key, Back the
    // fullscreen switch, the shoulders the page's volume; a hidden page
    // pauses the game.
    bool filter(SDL_Event& e, bool&) override {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) handAt_ = tickCount();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN) {
            taken_ = InputEvent::Kind::Away;
            return true;
        }
        Gamepads::Action action = Gamepads::Action::None;
        SDL_Event key;
        if (padKey(e, key)) {
            e = key;
            return false;
        }
        if (!pads_->take(e, action)) return false;
        if (action == Gamepads::Action::Fullscreen) morvane_fullscreen();
        if (action == Gamepads::Action::Pause) taken_ = InputEvent::Kind::Pause;
        if (action == Gamepads::Action::VolumeDown) morvane_volume_step(-1);
        if (action == Gamepads::Action::VolumeUp) morvane_volume_step(+1);
        if (action != Gamepads::Action::Press && action != Gamepads::Action::Release) return true;
        const bool down = action == Gamepads::Action::Press;
        e = SDL_Event{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(padX_);
        e.button.y = static_cast<int>(padY_);
        return false;
    }

    bool taken(InputEvent& out) override {
        if (!taken_) return false;
        out = InputEvent{*taken_};
        taken_.reset();
        return true;
    }

private:
    std::optional<InputEvent::Kind> taken_;
    // Hands a wave noted by soundLoaded to the page, read as the desktop's
    // output reads it (16-bit PCM at its rate as it is, anything else
    // converted by SDL), so that the same waves play, or fail to, on both.
    void ready(const std::uint8_t* wav) {
        auto it = unready_.find(wav);
        if (it == unready_.end()) return;
        const std::size_t size = it->second;
        unready_.erase(it);
        PcmView v;
        std::vector<std::int16_t> converted;
        if (!findPcm16(wav, size, v) || v.rate != WavOut::Rate) {
            converted = convertWav(wav, size);
            v.samples = reinterpret_cast<const std::uint8_t*>(converted.data());
            v.frames = converted.size() / 2;
            v.channels = 2;
            v.rate = WavOut::Rate;
        }
        morvane_sound_load(key(wav), static_cast<int>(size), key(v.samples), static_cast<int>(v.frames), v.channels,
                           v.rate);
    }

    // A wait must have this long to spare for a wave to be readied first.
    static constexpr std::uint32_t SpareMs = 30;

    // A page that listens for pads makes the browser poll them for as long as
    // it does, over a percent of a core: while the mouse, a finger or the keys
    // are in use and no pad is open, none is looked for. Milliseconds until
    // the hands count as idle again, or -1 when they do.
    static constexpr std::uint32_t HandsIdleMs = 2000;
    int handsIdleMs() {
        if (!handAt_) return -1;
        const std::uint32_t since = tickCount() - *handAt_;
        if (since >= HandsIdleMs) {
            handAt_.reset();
            return -1;
        }
        return static_cast<int>(HandsIdleMs - since);
    }

    // A wave is known to the page by its address (0: none).
    static int key(const std::uint8_t* p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p)); }

    int width_ = 0;
    int height_ = 0;
    // What the canvas shows, as the canvas takes it: R, G, B, A bytes; and
    // the game's own picture beneath any notice, as the game handed it over.
    std::vector<std::uint32_t> shown_;
    std::vector<std::uint32_t> field_;
    NoticeBoard notices_;
    TRect noticeAt_{0, 0, 0, 0};
    std::unique_ptr<Gamepads> pads_;
    // The pads' pointer in field pixels, from the middle of the field, and
    // where it was last handed to the game.
    float padX_ = 0;
    float padY_ = 0;
    int sentX_ = -1;
    int sentY_ = -1;
    // When the mouse, a finger or a key was last used.
    std::optional<std::uint32_t> handAt_;
    // Waves the game has loaded that the page has yet to be given, and their sizes.
    std::map<const std::uint8_t*, std::size_t> unready_;
};

}  // namespace

// The page scales the field itself, and nothing is remembered between visits.
std::unique_ptr<Backend> makeBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> makeBackend(const ScreenChoices&, std::function<void(const ScreenChoices&)>) {
    return std::make_unique<WebBackend>();
}

}  // namespace platform
