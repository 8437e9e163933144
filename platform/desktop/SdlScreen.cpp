#include "platform/desktop/SdlScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/sdl/SdlInput.h"

namespace platform {

// With no window manager to make it fullscreen or give it back its place,
// the window moves itself (DisplayFd.cpp); false where someone else does it.
bool placeWithoutWindowManager(SDL_Window* window, const SDL_Rect& place);
// The part of `window` an X expose names (DisplayFd.cpp); false for any other event and off X.
bool exposedPart(const SDL_Event& e, SDL_Window* window, SDL_Rect& part);

namespace {
// SDL takes a window it has asked to be fullscreen for one: where no window
// manager answers, the window must cover the screen itself, or the field
// would be laid out for the screen and shown in a window of the old size.
void coverScreen(SDL_Window* window) {
    SDL_Rect b{0, 0, 0, 0};
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &b) == 0 && b.w > 0 && b.h > 0)
        placeWithoutWindowManager(window, b);
}

SDL_Rect windowPlace(SDL_Window* window) {
    SDL_Rect r{0, 0, 0, 0};
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    return r;
}

// An SDL failure or an empty display gives an empty area, which callers recognise by a width of 0.
// When no display is found for the point, display 0 is asked instead.
ScreenArea usableArea(int x, int y) {
    SDL_Point p{x, y};
    int display = SDL_GetPointDisplayIndex(&p);
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0 || r.w <= 0 || r.h <= 0) return {};
    return ScreenArea{r.x, r.y, r.w, r.h};
}

SDL_Rect sdlRect(const TRect& r) { return SDL_Rect{r.Left, r.Top, r.Width(), r.Height()}; }

TRect fromSdl(const SDL_Rect& r) { return TRect{r.x, r.y, r.x + r.w, r.y + r.h}; }

// What the notices say: short, and how to go on where the game waits for it.
constexpr const char* PausedText = "Paused - P, Esc, a click or Start goes on";

// Alpha masks are left out on purpose: a frame with alpha and a window without it still count as
// equal if their colours sit in the same bits, and can then be drawn directly.
bool samePixels(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BytesPerPixel == 4 && b->BytesPerPixel == 4 && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask;
}
}  // namespace

SdlScreen::SdlScreen(ScreenChoices choices, Changed changed, Silence silence)
    : choices_(choices), changed_(std::move(changed)), silence_(std::move(silence)) {}

void SdlScreen::windowSize(int fieldW, int fieldH, int designedLeft, int designedTop, int& w, int& h) {
    fieldW_ = clientW_ = fieldW;
    fieldH_ = clientH_ = fieldH;
    if (choices_.scale != 1) {
        ScreenArea usable = usableArea(designedLeft, designedTop);
        // With nothing known of the display, a scale asked for is taken as it is.
        if (usable.w <= 0) {
            int k = std::max(choices_.scale, 1);
            clientW_ = fieldW * k;
            clientH_ = fieldH * k;
        } else {
            platform::windowSize(choices_.scale, usable.w, usable.h, fieldW, fieldH, clientW_, clientH_);
        }
        // With a 500-pixel field and scale 3 the window should be 1500 wide; if only 1000 came
        // back, the message reports 1000 / 500 = 2.
        if (choices_.scale > 1 && clientW_ < fieldW * choices_.scale)
            std::fprintf(stderr, "Morvane: scale %d does not fit the display; using %d\n", choices_.scale,
                         clientW_ / fieldW);
    }
    w = clientW_;
    h = clientH_;
}

void SdlScreen::attach(SDL_Window* window, int designedLeft, int designedTop) {
    window_ = window;
    // Where the system's own pointer can be moved, and says so with a move of its own.
    const char* driver = SDL_GetCurrentVideoDriver();
    warpReported_ = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0);
    // X names the parts of an expose; SDL's own says only that there was one.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    partsNamed_ = false;
    exposedKnown_ = false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The designed position names the outer corner: move the client area in by the frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    int x = designedLeft, y = designedTop;
    const bool designedSize = clientW_ == fieldW_ && clientH_ == fieldH_;
    // The designed corner too is kept only where the whole window shows from it.
    ScreenArea usable = usableArea(designedLeft, designedTop);
    if (usable.w > 0)
        placeWindow(usable, designedLeft, designedTop, w + left + right, h + top + bottom, designedSize, x, y);
    if (x != designedLeft || y != designedTop || top || left) SDL_SetWindowPosition(window, x + left, y + top);
    view_ = Viewport::letterbox(w, h, fieldW_, fieldH_, rule());
    wholeWindow_ = true;
    if (choices_.fullscreen && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "Morvane: cannot go fullscreen: %s\n", SDL_GetError());
        choices_.fullscreen = false;
    } else if (choices_.fullscreen) {
        windowed_ = SDL_Rect{x + left, y + top, w, h};
        coverScreen(window);
    }
}

// The frame is only borrowed, so its pointer must go as well; refresh draws nothing while either
// pointer is null.
void SdlScreen::detach() {
    window_ = nullptr;
    lastFrame_ = nullptr;
    smoothed_.reset();
}

bool SdlScreen::filter(SDL_Event& e, bool& anywhere) {
    anywhere = false;
    Gamepads::Action action = Gamepads::Action::None;
    SDL_Event key;
    if (pads_ && padKey(e, key)) e = key;
    if (pads_ && pads_->take(e, action)) {
        if (action == Gamepads::Action::Fullscreen) toggleFullscreen();
        if (action == Gamepads::Action::Pause) taken_ = InputEvent::Kind::Pause;
        if (action == Gamepads::Action::VolumeDown) stepVolume(-1);
        if (action == Gamepads::Action::VolumeUp) stepVolume(+1);
        if (action != Gamepads::Action::Press && action != Gamepads::Action::Release) return true;
        e = padButton(action == Gamepads::Action::Press);
    }
    switch (e.type) {
        case SDL_SYSWMEVENT: {
            SDL_Rect part{0, 0, 0, 0};
            if (!exposedPart(e, window_, part)) return true;
            partsNamed_ = true;
            const TRect onWindow{part.x, part.y, part.x + part.w, part.y + part.h};
            const TRect onField = view_.toField(onWindow);
            const TRect f = view_.shown();
            if (onWindow.Left < f.Left || onWindow.Top < f.Top || onWindow.Right > f.Right ||
                onWindow.Bottom > f.Bottom)
                showBorder(onWindow);
            if (onField.Width() > 0 && onField.Height() > 0) {
                exposed_ = onField;
                exposedKnown_ = true;
            }
            return true;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            Uint16 mod = e.key.keysym.mod;
            bool alt = (mod & KMOD_ALT) != 0;
            bool screenKey = k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
            bool plain = !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI));
            bool soundKey = k == SDLK_m && plain;
            // Esc leaves fullscreen, as everywhere; in a window it pauses.
            bool leaveKey = k == SDLK_ESCAPE && plain && choices_.fullscreen;
            bool pauseKey = ((k == SDLK_p || k == SDLK_ESCAPE) && plain) || k == SDLK_PAUSE;
            int volumeStep = 0;
            if (plain && (k == SDLK_MINUS || k == SDLK_KP_MINUS)) volumeStep = -1;
            if (plain && (k == SDLK_EQUALS || k == SDLK_PLUS || k == SDLK_KP_PLUS)) volumeStep = +1;
            if (volumeStep != 0) {
                // Held down, the volume goes on stepping, as a volume key does.
                stepVolume(volumeStep);
                return true;
            }
            if (!screenKey && !soundKey && !pauseKey) return false;
            // A key held down toggles once, not at the keyboard's repeat rate.
            if (e.key.repeat) return true;
            if (leaveKey) {
                toggleFullscreen();
            } else if (pauseKey) {
                taken_ = InputEvent::Kind::Pause;
            } else if (screenKey) {
                toggleFullscreen();
            } else {
                toggleMute();
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            // The player went to another window or put this one away: a ball
            // must not be lost meanwhile. Only the player's own input resumes.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (choices_.autopause) taken_ = InputEvent::Kind::Away;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (fieldW_ > 0) view_ = Viewport::letterbox(e.window.data1, e.window.data2, fieldW_, fieldH_, rule());
                refresh();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && partsNamed_) {
                // The same uncovering the window system's messages named part by part.
                partsNamed_ = false;
                return true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                // The game repaints its field; the border around it is ours.
                wholeWindow_ = true;
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (view_.fieldW <= 0) return false;
            int x = e.button.x, y = e.button.y;
            // The border is the field's edge: a press there is a press at the
            // nearest field pixel. Outside the window (a held button's
            // release) the point stays where it is.
            if (view_.inWindow(x, y) && !view_.inField(x, y)) {
                x = std::clamp(x, view_.left, view_.left + view_.shownW - 1);
                y = std::clamp(y, view_.top, view_.top + view_.shownH - 1);
            }
            e.button.x = view_.fieldX(x);
            e.button.y = view_.fieldY(y);
            return false;
        }
        case SDL_MOUSEMOTION:
            if (view_.fieldW <= 0) return false;
            notePointer(e.motion.x, e.motion.y);
            anywhere = view_.inWindow(e.motion.x, e.motion.y);
            e.motion.x = view_.fieldX(e.motion.x);
            e.motion.y = view_.fieldY(e.motion.y);
            return false;
        default:
            return false;
    }
}

bool SdlScreen::takeExposed(TRect& onField) {
    if (!exposedKnown_) return false;
    exposedKnown_ = false;
    onField = exposed_;
    return true;
}

void SdlScreen::showBorder(const TRect& onWindow) {
    // A whole redraw is on its way anyway.
    if (wholeWindow_ || !window_) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    const SDL_Rect asked = sdlRect(onWindow), all{0, 0, target->w, target->h};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&asked, &all, &clip)) return;
    SDL_SetClipRect(target, &clip);
    const TRect f = view_.shown();
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    SDL_Rect outside[] = {
        {0, 0, target->w, f.Top},
        {0, f.Bottom, target->w, target->h - f.Bottom},
        {0, f.Top, f.Left, f.Height()},
        {f.Right, f.Top, target->w - f.Right, f.Height()},
    };
    for (const SDL_Rect& band : outside) SDL_FillRect(target, &band, black);
    drawFrame(target);
    SDL_SetClipRect(target, nullptr);
    // A notice in the frame shows again where it was uncovered.
    const TRect overNotice = common(fromSdl(clip), noticeAt_);
    if (!empty(overNotice)) redrawUnderNotice(target, overNotice);
    // The field's share of the rectangle goes up as it was: the game's repaint follows.
    SDL_UpdateWindowSurfaceRects(window_, &clip, 1);
}

// `onWindow` is in window pixels and has to lie within the shown field, as the rectangles from
// toWindow and shown() do. The unsmoothed path maps it back to field pixels; the smoothed one
// hands it to sharp_ as a part of the whole scaled field.
void SdlScreen::drawField(SDL_Surface* frame, SDL_Surface* target, const TRect& onWindow) {
    if (onWindow.Width() <= 0 || onWindow.Height() <= 0) return;
    SDL_Rect dst = sdlRect(onWindow);
    if (!view_.smooth()) {
        TRect onField{view_.fieldX(onWindow.Left), view_.fieldY(onWindow.Top), view_.fieldX(onWindow.Right),
                      view_.fieldY(onWindow.Bottom)};
        SDL_Rect src = sdlRect(onField);
        if (view_.scale == 1) {
            SDL_BlitSurface(frame, &src, target, &dst);
        } else {
            SDL_BlitScaled(frame, &src, target, &dst);
        }
        return;
    }
    // The set-up depends only on the frame's size and the shown size, so it is kept from one call
    // to the next until either changes.
    if (!sharp_.matches(frame->w, frame->h, view_.shownW, view_.shownH))
        sharp_.setup(frame->w, frame->h, view_.shownW, view_.shownH);
    // sharp_ counts from the corner of the shown field, not of the window, so the border is taken
    // off.
    SDL_Rect part{dst.x - view_.left, dst.y - view_.top, dst.w, dst.h};
    if (samePixels(frame->format, target->format)) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        sharp_.draw(frame, target, view_.left, view_.top, part);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        return;
    }
    // A window of another format: smooth in the field's format, then convert.
    if (!smoothed_ || smoothed_->w != view_.shownW || smoothed_->h != view_.shownH) {
        // The buffer covers the whole shown field, so `part` means the same place in it as on the
        // window, and only that part is redrawn and copied.
        smoothed_.reset(SDL_CreateRGBSurfaceWithFormat(0, view_.shownW, view_.shownH, 32, frame->format->format));
        if (!smoothed_) return;
        // Without this, a field format with alpha would be blended with the old window pixels
        // instead of replacing them.
        SDL_SetSurfaceBlendMode(smoothed_.get(), SDL_BLENDMODE_NONE);
    }
    sharp_.draw(frame, smoothed_.get(), 0, 0, part);
    SDL_BlitSurface(smoothed_.get(), &part, target, &dst);
}

int SdlScreen::frameWidth() const {
    if (!view_.smooth()) return view_.scale;
    // Rounds the scale to the nearest whole number, at least 1: a 420-pixel field shown 630 high
    // gives (630 + 210) / 420 = 2, and 600 high gives 810 / 420 = 1.
    return std::max(1, (view_.shownH + view_.fieldH / 2) / std::max(view_.fieldH, 1));
}

void SdlScreen::drawFrame(SDL_Surface* target) const {
    // Just outside the field, never on it; where the field meets the window's
    // edge there is no room and nothing is drawn.
    const int t = frameWidth();
    const TRect f = view_.shown();
    const Uint32 colour = SDL_MapRGB(target->format, FrameRed, FrameGreen, FrameBlue);
    // The top and bottom bands reach `t` past both sides and so fill the corners; the side bands
    // need only the field's height. SDL clips whatever falls outside the target.
    SDL_Rect bands[] = {
        {f.Left - t, f.Top - t, f.Width() + 2 * t, t},
        {f.Left - t, f.Bottom, f.Width() + 2 * t, t},
        {f.Left - t, f.Top, t, f.Height()},
        {f.Right, f.Top, t, f.Height()},
    };
    for (const SDL_Rect& band : bands) SDL_FillRect(target, &band, colour);
}

int SdlScreen::present(SDL_Surface* frame, SDL_Surface* target, const TRect* rects, int count, SDL_Rect* out,
                       int maxOut) {
    lastFrame_ = frame;
    if (!frame || !target || maxOut <= 0) return 0;
    if (wholeWindow_ || target->w != view_.windowW || target->h != view_.windowH || view_.fieldW != frame->w ||
        view_.fieldH != frame->h) {
        view_ = Viewport::letterbox(target->w, target->h, frame->w, frame->h, rule());
        wholeWindow_ = false;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        drawFrame(target);
        drawField(frame, target, view_.shown());
        blendNotice(target, nullptr);
        out[0] = SDL_Rect{0, 0, target->w, target->h};
        return 1;
    }
    int n = 0;
    TRect underNotice{0, 0, 0, 0};
    for (int i = 0; i < count && n < maxOut; ++i) {
        TRect onWindow = view_.toWindow(rects[i]);
        if (onWindow.Width() <= 0) continue;
        drawField(frame, target, onWindow);
        out[n++] = sdlRect(onWindow);
        underNotice = joined(underNotice, common(onWindow, noticeAt_));
    }
    // The field drawn over part of the notice: that part once more, from
    // the field up, so the notice is blended over it exactly once.
    if (!empty(underNotice)) {
        redrawUnderNotice(target, underNotice);
        if (n < maxOut) {
            out[n++] = sdlRect(underNotice);
        } else {
            out[n - 1] = sdlRect(joined(fromSdl(out[n - 1]), underNotice));
        }
    }
    return n;
}

TRect SdlScreen::placeNotice(int w, int h, bool lasting) const {
    return platform::placeNotice(view_.shown(), view_.windowW, view_.windowH, frameWidth(), w, h, lasting);
}

void SdlScreen::blendNotice(SDL_Surface* target, const TRect* clip) {
    std::uint8_t alpha = 0;
    const NoticePicture* p = notices_.shown(alpha);
    if (!p || p->width <= 0 || p->height <= 0) {
        noticeAt_ = TRect{0, 0, 0, 0};
        noticeSurface_.reset();
        noticeDrawn_ = nullptr;
        return;
    }
    if (p != noticeDrawn_ || !noticeSurface_) {
        noticeSurface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(p->argb.data()), p->width,
                                                                p->height, 32, p->width * 4, SDL_PIXELFORMAT_ARGB8888));
        noticeDrawn_ = p;
        if (!noticeSurface_) return;
        SDL_SetSurfaceBlendMode(noticeSurface_.get(), SDL_BLENDMODE_BLEND);
    }
    noticeAt_ = placeNotice(p->width, p->height, notices_.showingLasting());
    SDL_SetSurfaceAlphaMod(noticeSurface_.get(), alpha);
    SDL_Rect dst = sdlRect(noticeAt_);
    if (clip) {
        SDL_Rect c = sdlRect(*clip);
        SDL_SetClipRect(target, &c);
    }
    SDL_BlitScaled(noticeSurface_.get(), nullptr, target, &dst);
    SDL_SetClipRect(target, nullptr);
}

void SdlScreen::redrawUnderNotice(SDL_Surface* target, const TRect& area) {
    if (!target || empty(area)) return;
    const TRect f = view_.shown();
    // The field pixels the area touches, whole, so that a scaled one is
    // never drawn in part.
    const TRect onField = common(area, f);
    const TRect fieldPart = empty(onField) ? onField : view_.toWindow(view_.toField(onField));
    const TRect all = joined(area, fieldPart);
    SDL_Rect clip = sdlRect(all);
    SDL_SetClipRect(target, &clip);
    SDL_FillRect(target, &clip, SDL_MapRGB(target->format, 0, 0, 0));
    drawFrame(target);
    SDL_SetClipRect(target, nullptr);
    if (lastFrame_ && !empty(fieldPart)) drawField(lastFrame_, target, fieldPart);
    blendNotice(target, &all);
}

bool SdlScreen::stepNotices(std::uint32_t nowMs, SDL_Surface* target, SDL_Rect& changed) {
    if (!notices_.step(nowMs)) return false;
    const TRect before = noticeAt_;
    if (!target || !lastFrame_ || wholeWindow_) {
        // Nothing shown yet, or a whole redraw on its way, which shows it.
        if (!target || !lastFrame_) noticeAt_ = TRect{0, 0, 0, 0};
        return false;
    }
    std::uint8_t alpha = 0;
    const NoticePicture* p = notices_.shown(alpha);
    const TRect after = p ? placeNotice(p->width, p->height, notices_.showingLasting()) : TRect{0, 0, 0, 0};
    const TRect area = common(joined(before, after), TRect{0, 0, target->w, target->h});
    if (empty(area)) return false;
    redrawUnderNotice(target, area);
    changed = sdlRect(area);
    return true;
}

void SdlScreen::startPads() {
    if (!pads_) pads_ = std::make_unique<Gamepads>();
}

// Until the pad or the mouse has given a position, the pointer stands in the middle of the field.
// With a 500-pixel field shown 1000 wide at left 50, field position 250 becomes window pixel 50 +
// 500 = 550.
void SdlScreen::padPointer(int& x, int& y) const {
    float fx = padKnown_ ? padX_ : view_.fieldW / 2.0f, fy = padKnown_ ? padY_ : view_.fieldH / 2.0f;
    const int fw = std::max(view_.fieldW, 1), fh = std::max(view_.fieldH, 1);
    x = view_.left + static_cast<int>(std::floor(fx * view_.shownW / fw));
    y = view_.top + static_cast<int>(std::floor(fy * view_.shownH / fh));
}

void SdlScreen::notePointer(int windowX, int windowY) {
    if (!pads_) return;
    // The window system reports each place the pad put the pointer, in
    // order and some time later: those are not the mouse's.
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].x == windowX && placed_[i].y == windowY) {
            // Reports come in order, so a match also settles the places before it: with A, B and C
            // waiting, a report of B leaves only C.
            placed_.erase(placed_.begin(), placed_.begin() + static_cast<long>(i) + 1);
            return;
        }
    }
    // No match means the mouse itself moved. The pad then carries on from the mouse's position,
    // and the places still waiting no longer count.
    placed_.clear();
    // The half aims at the pixel's centre, so that padPointer leads back to the same pixel: at
    // left 50 and double size, 551 gives 501.5 / 2 = 250.75, which maps to 501 + 50 = 551 again.
    padX_ = (windowX - view_.left + 0.5f) * view_.fieldW / std::max(view_.shownW, 1);
    padY_ = (windowY - view_.top + 0.5f) * view_.fieldH / std::max(view_.shownH, 1);
    padKnown_ = true;
}

// The position is in window pixels, because filter maps this event to field pixels like one from a
// real mouse.
SDL_Event SdlScreen::padButton(bool down) const {
    SDL_Event m{};
    m.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    m.button.timestamp = SDL_GetTicks();
    m.button.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    m.button.clicks = 1;
    padPointer(m.button.x, m.button.y);
    return m;
}

bool SdlScreen::pumpPads(std::uint32_t nowMs, SDL_Event& motion) {
    if (!pads_) return false;
    pads_->poll(nowMs);
    float fx = padKnown_ ? padX_ : view_.fieldW / 2.0f, fy = padKnown_ ? padY_ : view_.fieldH / 2.0f;
    if (!pads_->steer(nowMs, fx, fy, view_.fieldW, view_.fieldH)) return false;
    padX_ = fx;
    padY_ = fy;
    padKnown_ = true;
    int x = 0, y = 0;
    padPointer(x, y);
    // The exact position was stored above even when the window pixel stays the same, so slow
    // steering adds up: at scale 1, steps of 0.3 from 250.0 reach pixel 251 on the fourth.
    if (x == sentX_ && y == sentY_) return false;
    sentX_ = x;
    sentY_ = y;
    // Some places may never be reported back, so the list is held to 16 by dropping the oldest.
    if (placed_.size() >= 16) placed_.erase(placed_.begin());
    placed_.push_back(SDL_Point{x, y});
    // Here the system sends a motion event for the warp, and returning another would report the
    // move twice. On other drivers the caller queues `motion`; either way notePointer finds the
    // place in placed_.
    if (window_ && warpReported_) {
        SDL_WarpMouseInWindow(window_, x, y);
        return false;
    }
    motion = SDL_Event{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.timestamp = SDL_GetTicks();
    motion.motion.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    motion.motion.x = x;
    motion.motion.y = y;
    return true;
}

void SdlScreen::toggleFullscreen() {
    bool on = !choices_.fullscreen;
    if (window_) {
        if (on) windowed_ = windowPlace(window_);
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            std::fprintf(stderr, "Morvane: cannot %s fullscreen: %s\n", on ? "go" : "leave", SDL_GetError());
            return;
        }
        if (on) {
            coverScreen(window_);
        } else if (windowed_.w > 0) {
            placeWithoutWindowManager(window_, windowed_);
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        view_ = Viewport::letterbox(w, h, fieldW_, fieldH_, rule());
    }
    choices_.fullscreen = on;
    refresh();
    if (changed_) changed_(choices_);
}

bool SdlScreen::taken(InputEvent& out) {
    if (!taken_) return false;
    out = InputEvent{*taken_};
    taken_.reset();
    return true;
}

void SdlScreen::showPaused(bool on) {
    notices_.last(on ? std::optional<NoticeContent>(NoticeContent{PausedText}) : std::nullopt);
    if (!window_) return;
    if (on) {
        caption_ = SDL_GetWindowTitle(window_);
        SDL_SetWindowTitle(window_, (caption_ + " - paused: P, Esc, a click or Start goes on").c_str());
    } else if (!caption_.empty()) {
        SDL_SetWindowTitle(window_, caption_.c_str());
    }
}

void SdlScreen::stepVolume(int step) {
    // A change of volume is meant to be heard: it switches the sound back on.
    // At either end the notice still shows where the volume stands.
    int level = std::clamp(choices_.volume + step, 0, ScreenChoices::MaxVolume);
    notices_.pass(NoticeContent{"Volume", level});
    if (level == choices_.volume && !choices_.mute) return;
    choices_.volume = level;
    choices_.mute = false;
    if (changed_) changed_(choices_);
}

void SdlScreen::toggleMute() {
    choices_.mute = !choices_.mute;
    if (choices_.mute && silence_) silence_();
    notices_.pass(NoticeContent{choices_.mute ? "Sound off" : "Sound on"});
    if (changed_) changed_(choices_);
}

void SdlScreen::refresh() {
    // Set before the early returns, so that if nothing can be drawn now, the next present still
    // draws the whole window. It also makes the call below work with no rectangles, as present
    // then fills exactly one entry of `out`.
    wholeWindow_ = true;
    if (!window_ || !lastFrame_) return;
    // Fetched afresh each time, since SDL's window surface becomes invalid when the window changes
    // size.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Rect out;
    if (present(lastFrame_, target, nullptr, 0, &out, 1) > 0) SDL_UpdateWindowSurfaceRects(window_, &out, 1);
}

}  // namespace platform
