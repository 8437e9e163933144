#include "platform/Forms.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/SystemCalls.h"

TApplication* Application = nullptr;

namespace {
// Unwinds the handlers (a pause among them) when the system asks us to stop:
// a signal must end the game within a moment, not at the end of a pause.
struct StopNow {};
}  // namespace

namespace platform {
// The old application is gone before its backend is replaced, and the new backend is in place
// before the new application exists.
void startApplication(std::unique_ptr<Backend> b) {
    stopApplication();
    setBackend(std::move(b));
    Application = new TApplication();
}

void stopApplication() {
    // Application stays set while the delete runs, so the destructors of timers and images can
    // still reach it to deregister. The backend goes last, after the forms and their surfaces.
    delete Application;
    Application = nullptr;
    setBackend(nullptr);
}
}  // namespace platform

// ---- TImage ----

TImage::TImage(TForm* owner) : TComponent(owner), form_(owner) {
    // The order of creation is the stacking order: composeAll draws this list from front to back,
    // so a later image covers an earlier one, and hit tests walk it in reverse.
    if (form_) form_->images_.push_back(this);
}

TImage::~TImage() {
    if (form_) {
        auto& v = form_->images_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // The press may still be waiting for its release; without this, the next mouse-up would follow
    // a dangling pointer.
    if (Application && Application->pressedImage_ == this) Application->pressedImage_ = nullptr;
}

void TImage::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (form_) {
        // The same area is marked for showing and for hiding, since in both cases the screen there
        // differs from what was last presented.
        form_->dirty_.Add(TRect{Left, Top, Left + Width, Top + Height});
        form_->Invalidate();
    }
}

// ---- TTimer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    if (Application) Application->timers_.push_back(this);
    restart();
}

TTimer::~TTimer() {
    if (Application) Application->removeTimer(this);
}

// Starts a full period from the present moment, so time already waited is lost when a timer is
// re-enabled or its interval changes.
void TTimer::restart() {
    pending_ = false;
    nextDue_ = GetTickCount() + interval_;
}

void TTimer::SetInterval(std::uint32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    // A disabled timer needs nothing here, because SetEnabled restarts it with the interval it
    // then has.
    if (enabled_) restart();
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        restart();
    } else {
        // A message already queued stays in the queue; dispatchOne looks at enabled_ again and
        // does not call the handler of a timer that is still off.
        pending_ = false;
    }
}

// ---- TForm ----

TForm::TForm(TComponent* owner) : TComponent(owner) {}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height) {
    // Created before the sizes change, so an exception leaves the form as it was. The new surface
    // starts black, and the old drawing is lost.
    surface_ = platform::createSurface(width, height);
    clientWidth_ = width;
    clientHeight_ = height;
    // The canvas holds a plain pointer to the surface, so it has to be attached anew whenever the
    // surface is replaced.
    canvas_.Attach(surface_.get(), &dirty_);
    dirty_.AddAll(width, height);
}

void TForm::SetIcon(std::vector<std::uint32_t> argb, int width, int height) {
    icon_ = std::move(argb);
    iconWidth_ = width;
    iconHeight_ = height;
}

void TForm::Invalidate() {
    if (Application) Application->postPaint();
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TForm::Show() {
    // The window is opened once. Caption, position, size and icon are handed over here, so they
    // must be set before the first call.
    if (shown_) return;
    shown_ = true;
    platform::WindowSettings settings;
    settings.caption = Caption;
    settings.left = Left;
    settings.top = Top;
    settings.clientWidth = clientWidth_;
    settings.clientHeight = clientHeight_;
    settings.icon = platform::IconPixels{iconWidth_, iconHeight_, icon_.empty() ? nullptr : icon_.data()};
    platform::backend().openWindow(settings);
    Invalidate();
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Whatever the idle handler captured is released while the forms still exist.
    OnIdle = nullptr;
    // The forms go first, while the timer list and the message queue that their
    // timers leave as they die still exist: forms_, the first member, would go last.
    forms_.clear();
}

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
    // The first form adopted becomes the main one, the one that gets input and painting.
    // CreateForm has finished constructing it by then, so MainForm() is still null inside that
    // first form's constructor.
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::removeTimer(TTimer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
    // Queued messages carry the timer's pointer, so they must go with it, or dispatchOne would use
    // a destroyed timer.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->kind == Message::Kind::Timer && it->timer == t) {
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void TApplication::ShowException(const std::string& message) { platform::backend().showError(Title, message); }

void TApplication::ShowMainForm() {
    if (mainForm_) mainForm_->Show();
}

void TApplication::Run() {
    ShowMainForm();
    try {
        while (!terminated_) Step();
    } catch (const StopNow&) {
        // Every handler has let go; the window closes as after a close.
    }
    platform::backend().closeWindow();
}

void TApplication::pump() {
    platform::Backend& b = platform::backend();
    platform::InputEvent ev;
    b.pumpEvents();
    // The tick sits in the idle slot exactly while a game is on: the sound
    // output is kept ready then, and may be let go in the menu and the result.
    bool gameOn = static_cast<bool>(OnIdle);
    if (gameOn != soundHeld_) {
        soundHeld_ = gameOn;
        b.holdSound(gameOn);
    }
    bool stop = false;
    while (b.pollEvent(ev)) {
        if (takePauseInput(ev)) continue;
        switch (ev.kind) {
            case platform::InputEvent::Kind::Close:
                // A close lets a running pause of the game end, as designed: not while the clock stands.
                if (paused_) setPaused(false);
                Terminate();
                break;
            case platform::InputEvent::Kind::Stop:
                Terminate();
                stop = true;
                break;
            case platform::InputEvent::Kind::Expose:
                // Paused, the window shows again what it showed: the game draws nothing.
                if (paused_) {
                    if (mainForm_) mainForm_->dirty_.AddAll(mainForm_->clientWidth_, mainForm_->clientHeight_);
                    break;
                }
                if (ev.width > 0 && ev.height > 0) {
                    postPaint(TRect{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height});
                } else {
                    postPaint();
                }
                break;
            default:
                // A move right behind a move says only where the pointer went
                // on to: one message for the two, so that a flood of moves
                // costs one handler call and what comes after is answered at once.
                if (ev.kind == platform::InputEvent::Kind::MouseMove && !queue_.empty() &&
                    queue_.back().kind == Message::Kind::Input &&
                    queue_.back().input.kind == platform::InputEvent::Kind::MouseMove) {
                    queue_.back().input = ev;
                    break;
                }
                queue_.push_back(Message{Message::Kind::Input, ev, nullptr});
        }
    }
    if (stop && handlerDepth_ > 0) throw StopNow{};
    if (paused_) return;
    std::uint32_t now = GameTickCount();
    for (TTimer* t : timers_) {
        if (!t->enabled_ || t->interval_ == 0 || t->pending_) continue;
        if (static_cast<std::int32_t>(now - t->nextDue_) < 0) continue;
        queue_.push_back(Message{Message::Kind::Timer, {}, t});
        t->pending_ = true;
        t->nextDue_ += t->interval_;
        // A late timer is not made up: the next event comes one period on.
        if (static_cast<std::int32_t>(now - t->nextDue_) >= 0) t->nextDue_ = now + t->interval_;
    }
}

// Returns 0 for an overdue timer and UINT32_MAX when no timer is running, a value rest tests for
// before adding it to a tick count.
std::uint32_t TApplication::msUntilNextTimer(std::uint32_t now) const {
    std::uint32_t best = UINT32_MAX;
    for (const TTimer* t : timers_) {
        if (!t->enabled_ || t->interval_ == 0 || t->pending_) continue;
        auto d = static_cast<std::int32_t>(t->nextDue_ - now);
        std::uint32_t wait = d > 0 ? static_cast<std::uint32_t>(d) : 0;
        best = std::min(best, wait);
    }
    return best;
}

// handlerDepth_ counts nested handlers and must drop on each way out, since pump decides by it
// whether to throw StopNow. StopNow needs its own catch ahead of the catch-all, which would
// otherwise show it as an unknown error and keep the handlers below it running.
template <class Handler>
void TApplication::runHandler(Handler&& handler) {
    ++handlerDepth_;
    try {
        handler();
    } catch (const StopNow&) {
        --handlerDepth_;
        throw;
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
    --handlerDepth_;
}

// Input comes first, in order; then a waiting paint (several requests give
// one); then timers. A timer due at the same moment as a repaint must draw
// after it, or the repaint erases what the timer drew.
bool TApplication::dispatchOne() {
    // What was queued before the pause waits for the resume.
    if (paused_) return false;
    auto input =
        std::find_if(queue_.begin(), queue_.end(), [](const Message& m) { return m.kind == Message::Kind::Input; });
    if (input == queue_.end() && paintPending_) {
        paintPending_ = false;
        runHandler([&] { paint(); });
        return true;
    }
    if (!queue_.empty()) {
        auto it = input != queue_.end() ? input : queue_.begin();
        Message m = *it;
        queue_.erase(it);
        runHandler([&] {
            if (m.kind == Message::Kind::Timer) {
                TTimer* t = m.timer;
                t->pending_ = false;
                if (t->enabled_ && t->OnTimer) t->OnTimer(t);
            } else {
                using K = platform::InputEvent::Kind;
                const K kind = m.input.kind;
                if (kind == K::MouseDown || kind == K::MouseUp || kind == K::MouseMove) {
                    pointerX_ = m.input.x;
                    pointerY_ = m.input.y;
                }
                dispatchInput(m.input);
            }
        });
        return true;
    }
    return false;
}

void TApplication::postPaint(const TRect& r) {
    if (!paintPending_) paintWhole_ = false;
    paintPending_ = true;
    paintRegion_.Add(r);
}

// A repaint of the whole client, or, when only parts were uncovered, one
// whose drawing reaches only those parts: what was never covered stays as it
// was, and the handler's fresh faces show only where the window was exposed.
void TApplication::paint() {
    TForm* f = mainForm_;
    bool whole = paintWhole_;
    TDirtyRegion region = paintRegion_;
    paintWhole_ = true;
    paintRegion_.Clear();
    if (!f || !f->surface_) return;
    SDL_Surface* s = f->surface_.get();
    TDirtyRegion before = f->dirty_;
    platform::SurfacePtr kept;
    if (!whole) kept.reset(SDL_ConvertSurface(s, s->format, 0));
    if (kept) SDL_SetSurfaceBlendMode(kept.get(), SDL_BLENDMODE_NONE);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGB(s->format, static_cast<Uint8>(GetRValue(f->Color)), static_cast<Uint8>(GetGValue(f->Color)),
                            static_cast<Uint8>(GetBValue(f->Color))));
    f->dirty_.AddAll(f->clientWidth_, f->clientHeight_);
    if (f->OnPaint) f->OnPaint(f);
    if (whole || !kept) return;
    // Put back what lay outside the exposed parts: copy those parts of the
    // fresh drawing onto what the window showed before.
    platform::SurfacePtr fresh(SDL_ConvertSurface(s, s->format, 0));
    if (!fresh) return;
    SDL_SetSurfaceBlendMode(fresh.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(kept.get(), nullptr, s, nullptr);
    f->dirty_ = before;
    for (int i = 0; i < region.Count(); ++i) {
        const TRect& r = region.At(i);
        SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
        SDL_Rect dst = rect;
        SDL_BlitSurface(fresh.get(), &rect, s, &dst);
        f->dirty_.Add(r);
    }
}

void TApplication::dispatchInput(const platform::InputEvent& ev) {
    TForm* f = mainForm_;
    if (!f) return;
    using K = platform::InputEvent::Kind;
    auto imageAt = [f](int x, int y) -> TImage* {
        const auto& imgs = f->images_;
        for (auto it = imgs.rbegin(); it != imgs.rend(); ++it)
            if ((*it)->Visible() && (*it)->Contains(x, y)) return *it;
        return nullptr;
    };
    if (ev.kind == K::KeyDown || ev.kind == K::KeyUp) {
        dispatchKey(*f, ev);
        return;
    }
    TShiftState shift = 0;
    if (ev.button == mbLeft) shift |= ssLeft;
    if (ev.button == mbRight) shift |= ssRight;
    if (ev.button == mbMiddle) shift |= ssMiddle;
    switch (ev.kind) {
        case K::MouseDown: {
            if (TImage* img = imageAt(ev.x, ev.y)) {
                if (ev.button == mbLeft) pressedImage_ = img;
                return;
            }
            if (ev.button == mbLeft) formCapture_ = true;
            if (ev.doubleClick) shift |= ssDouble;
            if (f->OnMouseDown) f->OnMouseDown(f, ev.button, shift, ev.x, ev.y);
            return;
        }
        case K::MouseUp: {
            if (ev.button != mbLeft) return;
            TImage* img = pressedImage_;
            pressedImage_ = nullptr;
            formCapture_ = false;
            if (img && img->Visible() && img->Contains(ev.x, ev.y) && img->OnClick) img->OnClick(img);
            return;
        }
        case K::MouseMove: {
            if (pressedImage_) return;
            if (!formCapture_) {
                if (imageAt(ev.x, ev.y)) return;
                if (!ev.anywhere && !f->ClientRect().Contains(ev.x, ev.y)) return;
            }
            if (f->OnMouseMove) f->OnMouseMove(f, 0, ev.x, ev.y);
            return;
        }
        default:
            return;
    }
}

void TApplication::dispatchKey(TForm& f, const platform::InputEvent& ev) {
    using K = platform::InputEvent::Kind;
    auto down = std::find_if(keysDown_.begin(), keysDown_.end(), [&](const HeldKey& k) { return k.key == ev.key; });
    platform::InputEvent click{ev.kind == K::KeyDown ? K::MouseDown : K::MouseUp};
    click.button = mbLeft;
    if (ev.kind == K::KeyUp) {
        if (down == keysDown_.end()) return;
        // Released where it pressed, as a click on one spot.
        click.x = down->x;
        click.y = down->y;
        keysDown_.erase(down);
    } else {
        // A key held down clicks once, not at the keyboard's repeat rate.
        if (down != keysDown_.end()) return;
        auto k = std::find_if(f.KeyClicks.begin(), f.KeyClicks.end(),
                              [&](const TForm::TKeyClick& c) { return c.Key == ev.key; });
        if (k == f.KeyClicks.end()) return;
        if (k->AtPointer) {
            // A pointer over the border, or away, clicks at the nearest point of the client area.
            click.x = std::clamp(pointerX_, 0, std::max(f.clientWidth_ - 1, 0));
            click.y = std::clamp(pointerY_, 0, std::max(f.clientHeight_ - 1, 0));
        } else {
            click.x = k->X;
            click.y = k->Y;
        }
        keysDown_.push_back(HeldKey{ev.key, click.x, click.y});
    }
    // Not a mouse event of its own: the pointer stays where it was.
    dispatchInput(click);
}

void TApplication::composeAll() {
    TForm* f = mainForm_;
    // The frame is kept between calls and made again only when the client size has changed.
    if (!frame_ || frame_->w != f->clientWidth_ || frame_->h != f->clientHeight_)
        frame_ = platform::createSurface(f->clientWidth_, f->clientHeight_);
    TCanvas frameCanvas(frame_.get());
    for (int i = 0; i < f->dirty_.Count(); ++i) {
        const TRect& r = f->dirty_.At(i);
        SDL_Rect clip{r.Left, r.Top, r.Width(), r.Height()};
        SDL_SetClipRect(frame_.get(), &clip);
        SDL_Rect src = clip;
        SDL_Rect dst = clip;
        SDL_BlitSurface(f->surface_.get(), &src, frame_.get(), &dst);
        for (TImage* img : f->images_) {
            if (img->Visible() && img->Picture()) img->Picture()->Draw(frameCanvas, img->Left, img->Top);
        }
    }
    SDL_SetClipRect(frame_.get(), nullptr);
}

void TApplication::present() {
    TForm* f = mainForm_;
    if (!f || !f->surface_ || f->dirty_.Empty()) return;
    // With no picture showing, the window's own surface is what the player sees.
    SDL_Surface* shown = f->surface_.get();
    if (std::any_of(f->images_.begin(), f->images_.end(), [](TImage* i) { return i->Visible() && i->Picture(); })) {
        try {
            composeAll();
        } catch (const std::exception& e) {
            // Left as it was, the region would make the next present fail in the same way and show
            // the error box again on each pass.
            f->dirty_.Clear();
            ShowException(e.what());
            return;
        }
        shown = frame_.get();
    }
    TRect rects[TDirtyRegion::MaxRects];
    int n = f->dirty_.Count();
    // Copied out because Clear empties the region before the backend gets the rectangles.
    for (int i = 0; i < n; ++i) rects[i] = f->dirty_.At(i);
    f->dirty_.Clear();
    // For a window not yet shown the region is simply dropped; Show asks for a paint, which marks
    // the whole client area again.
    if (f->shown_)
        platform::backend().present(static_cast<const std::uint32_t*>(shown->pixels), shown->pitch, rects, n);
}

void TApplication::Step() {
    pump();
    // A close ends the loop here: no handler and no tick runs after it.
    if (terminated_) return;
    if (paused_) {
        present();
        rest(std::nullopt);
        return;
    }
    if (dispatchOne()) {
        present();
        return;
    }
    bool done = true;
    idleAgainAt_.reset();
    if (OnIdle) {
        // A copy: the handler may empty the slot while it runs.
        TIdleEvent idle = OnIdle;
        runHandler([&] { idle(this, done); });
    }
    present();
    std::optional<std::uint32_t> until;
    // A handler that asks to be called again and says nothing more gets the
    // processor back within a millisecond, without spinning in between.
    if (!done) until = idleAgainAt_ ? *idleAgainAt_ : GameTickCount() + 1;
    idleAgainAt_.reset();
    if (!terminated_) rest(until);
}

// Sleeps until the given tick count, the next timer or the next event. A pause
// after a close still sleeps: it lasts its length, and spinning would not end it sooner.
void TApplication::rest(std::optional<std::uint32_t> until) {
    platform::Backend& b = platform::backend();
    // Paused, nothing is due until the player comes back: what is queued waits.
    if (paused_) {
        b.waitUntil(std::nullopt);
        return;
    }
    if (!queue_.empty() || paintPending_) return;
    std::uint32_t now = GameTickCount();
    std::uint32_t timer = msUntilNextTimer(now);
    if (timer != UINT32_MAX && (!until || static_cast<std::int32_t>(now + timer - *until) < 0)) until = now + timer;
    // The game's ticks are the backend's less the time spent paused.
    if (until) until = *until + heldMs_;
    b.waitUntil(until);
}

std::uint32_t TApplication::GameTickCount() {
    return (paused_ ? pausedAt_ : platform::backend().tickCount()) - heldMs_;
}

bool TApplication::takePauseInput(const platform::InputEvent& ev) {
    using K = platform::InputEvent::Kind;
    // A game is on (the tick in the idle slot) or a handler waits in a pause of its own.
    const bool offered = static_cast<bool>(OnIdle) || handlerDepth_ > 0;
    switch (ev.kind) {
        case K::Pause:
            if (paused_ || offered) setPaused(!paused_);
            return true;
        case K::Away:
            if (!paused_ && offered) setPaused(true);
            return true;
        case K::MouseDown:
            if (!paused_) return false;
            // The click that resumes is the player's answer, not a press in the game.
            setPaused(false);
            swallowRelease_ = true;
            return true;
        case K::MouseUp:
            if (paused_) return true;
            if (!swallowRelease_) return false;
            swallowRelease_ = false;
            return true;
        case K::MouseMove:
            return paused_;
        default:
            return false;
    }
}

void TApplication::setPaused(bool on) {
    if (on == paused_) return;
    platform::Backend& b = platform::backend();
    if (on) {
        pausedAt_ = b.tickCount();
        paused_ = true;
        b.playSound(nullptr, 0);
    } else {
        heldMs_ += b.tickCount() - pausedAt_;
        paused_ = false;
    }
    b.showPaused(on);
}

// Pumps again after each message, so events that arrive meanwhile are handled in the same call.
// Called from a handler, it can leave by StopNow and unwind that handler.
void TApplication::ProcessMessages() {
    pump();
    while (dispatchOne()) pump();
    present();
}

void TApplication::WaitMessage(std::uint32_t tick) { rest(tick); }

// Looks the pixel up in the pictures from the top down instead of composing a frame, so it is
// cheap for single points.
TColor TApplication::ScreenPixel(int x, int y) {
    TForm* f = mainForm_;
    if (!f || !f->ClientRect().Contains(x, y)) return clBlack;
    for (auto it = f->images_.rbegin(); it != f->images_.rend(); ++it) {
        TImage* img = *it;
        if (!img->Visible() || !img->Picture() || !img->Contains(x, y)) continue;
        TGraphic* g = img->Picture();
        int px = x - img->Left, py = y - img->Top;
        // The image's area can be larger than its picture; there the layers beneath show through.
        if (px >= g->Width() || py >= g->Height()) continue;
        if (auto* j = dynamic_cast<TJPEGImage*>(g)) return j->Bitmap().Canvas().Pixel(px, py);
        if (auto* bm = dynamic_cast<TBitmap*>(g)) return bm->Canvas().Pixel(px, py);
    }
    return f->canvas_.Pixel(x, y);
}

void TApplication::composeWhole() {
    // Compose everything, then put back what still waits to be presented.
    TForm* f = mainForm_;
    // The caller only wants a snapshot, so the region is saved and restored. Otherwise present
    // would lose track of what the window still lacks. The callers make sure there is a main form.
    TDirtyRegion pending = f->dirty_;
    f->dirty_.AddAll(f->clientWidth_, f->clientHeight_);
    composeAll();
    f->dirty_ = pending;
}

std::vector<std::uint32_t> TApplication::ComposedScreen() {
    TForm* f = mainForm_;
    if (!f || !f->surface_) return {};
    composeWhole();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(f->clientWidth_) * f->clientHeight_);
    for (int y = 0; y < f->clientHeight_; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(frame_->pixels) + static_cast<std::size_t>(y) * frame_->pitch;
        // Copied row by row, since the surface's pitch may be larger than the width times 4 while
        // the result has no padding.
        std::memcpy(&out[static_cast<std::size_t>(y) * f->clientWidth_], row,
                    static_cast<std::size_t>(f->clientWidth_) * 4);
    }
    return out;
}
