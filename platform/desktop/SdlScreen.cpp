#include "platform/desktop/SdlScreen.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
ScreenArea usableArea(int x, int y) {
    SDL_Point p{x, y};
    int display = SDL_GetPointDisplayIndex(&p);
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0 || r.w <= 0 || r.h <= 0) return {};
    return ScreenArea{r.x, r.y, r.w, r.h};
}

SDL_Rect sdlRect(const TRect& r) { return SDL_Rect{r.Left, r.Top, r.Width(), r.Height()}; }
}  // namespace

SdlScreen::SdlScreen(ScreenChoices choices, Changed changed, Silence silence)
    : choices_(choices), changed_(std::move(changed)), silence_(std::move(silence)) {}

void SdlScreen::windowSize(int fieldW, int fieldH, int designedLeft, int designedTop, int& w, int& h) {
    fieldW_ = fieldW;
    fieldH_ = fieldH;
    windowScale_ = 1;
    if (choices_.scale != 1) {
        ScreenArea usable = usableArea(designedLeft, designedTop);
        // With nothing known of the display, a scale asked for is taken as it is.
        if (usable.w <= 0) {
            windowScale_ = choices_.scale == ScreenChoices::AutoScale ? 1 : choices_.scale;
        } else {
            windowScale_ = windowScale(choices_.scale, usable.w, usable.h, fieldW, fieldH);
        }
        if (choices_.scale != ScreenChoices::AutoScale && windowScale_ < choices_.scale)
            std::fprintf(stderr, "Morvane: scale %d does not fit the display; using %d\n", choices_.scale,
                         windowScale_);
    }
    w = fieldW * windowScale_;
    h = fieldH * windowScale_;
}

void SdlScreen::attach(SDL_Window* window, int designedLeft, int designedTop) {
    window_ = window;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The designed position names the outer corner: move the client area in by the frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    int x = designedLeft, y = designedTop;
    if (windowScale_ != 1) {
        ScreenArea usable = usableArea(designedLeft, designedTop);
        if (usable.w > 0) placeWindow(usable, designedLeft, designedTop, w + left + right, h + top + bottom, x, y);
    }
    if (x != designedLeft || y != designedTop || top || left) SDL_SetWindowPosition(window, x + left, y + top);
    view_ = Viewport::letterbox(w, h, fieldW_, fieldH_);
    wholeWindow_ = true;
    if (choices_.fullscreen && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "Morvane: cannot go fullscreen: %s\n", SDL_GetError());
        choices_.fullscreen = false;
    }
}

void SdlScreen::detach() {
    window_ = nullptr;
    lastFrame_ = nullptr;
}

bool SdlScreen::filter(SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            Uint16 mod = e.key.keysym.mod;
            bool alt = (mod & KMOD_ALT) != 0;
            bool screenKey = k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
            bool soundKey = k == SDLK_m && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI));
            if (!screenKey && !soundKey) return false;
            // A key held down toggles once, not at the keyboard's repeat rate.
            if (e.key.repeat) return true;
            if (screenKey) {
                toggleFullscreen();
            } else {
                toggleMute();
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (fieldW_ > 0) view_ = Viewport::letterbox(e.window.data1, e.window.data2, fieldW_, fieldH_);
                refresh();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                // The game repaints its field; the border around it is ours.
                wholeWindow_ = true;
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (view_.fieldW <= 0) return false;
            // The black border is not part of the window the game knows.
            if (e.type == SDL_MOUSEBUTTONDOWN && !view_.inField(e.button.x, e.button.y)) return true;
            e.button.x = view_.fieldX(e.button.x);
            e.button.y = view_.fieldY(e.button.y);
            return false;
        case SDL_MOUSEMOTION:
            if (view_.fieldW <= 0) return false;
            e.motion.x = view_.fieldX(e.motion.x);
            e.motion.y = view_.fieldY(e.motion.y);
            return false;
        default:
            return false;
    }
}

int SdlScreen::present(SDL_Surface* frame, SDL_Surface* target, const TRect* rects, int count, SDL_Rect* out,
                       int maxOut) {
    lastFrame_ = frame;
    if (!frame || !target || maxOut <= 0) return 0;
    if (wholeWindow_ || target->w != view_.windowW || target->h != view_.windowH || view_.fieldW != frame->w ||
        view_.fieldH != frame->h) {
        view_ = Viewport::letterbox(target->w, target->h, frame->w, frame->h);
        wholeWindow_ = false;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        TRect whole{0, 0, frame->w, frame->h};
        SDL_Rect src = sdlRect(whole), dst = sdlRect(view_.toWindow(whole));
        SDL_BlitScaled(frame, &src, target, &dst);
        out[0] = SDL_Rect{0, 0, target->w, target->h};
        return 1;
    }
    int n = 0;
    for (int i = 0; i < count && n < maxOut; ++i) {
        TRect onWindow = view_.toWindow(rects[i]);
        if (onWindow.Width() <= 0) continue;
        TRect onField{view_.fieldX(onWindow.Left), view_.fieldY(onWindow.Top), view_.fieldX(onWindow.Right),
                      view_.fieldY(onWindow.Bottom)};
        SDL_Rect src = sdlRect(onField), dst = sdlRect(onWindow);
        if (view_.scale == 1) {
            SDL_BlitSurface(frame, &src, target, &dst);
        } else {
            SDL_BlitScaled(frame, &src, target, &dst);
        }
        out[n++] = sdlRect(onWindow);
    }
    return n;
}

void SdlScreen::toggleFullscreen() {
    bool on = !choices_.fullscreen;
    if (window_) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            std::fprintf(stderr, "Morvane: cannot %s fullscreen: %s\n", on ? "go" : "leave", SDL_GetError());
            return;
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        view_ = Viewport::letterbox(w, h, fieldW_, fieldH_);
    }
    choices_.fullscreen = on;
    refresh();
    if (changed_) changed_(choices_);
}

void SdlScreen::toggleMute() {
    choices_.mute = !choices_.mute;
    if (choices_.mute && silence_) silence_();
    if (changed_) changed_(choices_);
}

void SdlScreen::refresh() {
    wholeWindow_ = true;
    if (!window_ || !lastFrame_) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Rect out;
    if (present(lastFrame_, target, nullptr, 0, &out, 1) > 0) SDL_UpdateWindowSurfaceRects(window_, &out, 1);
}

}  // namespace platform
