#pragma once
// Window, picture, timer and application: the event-driven model the game stands on.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/SdlPtrs.h"
#include "platform/Types.h"

struct SDL_Surface;
class TForm;
class TApplication;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

// A picture on the window. While visible it is painted over the window's own
// drawing and takes every mouse event inside its area.
class TImage : public TComponent {
public:
    explicit TImage(TForm* owner);
    ~TImage() override;
    int Left = 0;
    int Top = 0;
    int Width = 105;
    int Height = 105;
    bool Visible() const { return visible_; }
    // Showing or hiding marks the area for repainting.
    void SetVisible(bool v);
    void SetPicture(std::unique_ptr<TGraphic> g) { picture_ = std::move(g); }
    TGraphic* Picture() const { return picture_.get(); }
    // A left-button press and release inside the picture.
    TNotifyEvent OnClick;
    bool Contains(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }

private:
    TForm* form_;
    bool visible_ = true;
    std::unique_ptr<TGraphic> picture_;
};

// Periodic events made by the event loop itself, on the main thread.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    TNotifyEvent OnTimer;

private:
    friend class TApplication;
    void restart();
    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    std::uint32_t nextDue_ = 0;
    bool pending_ = false;
};

// A window with a fixed-size client area that handlers draw on directly.
class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    std::string Caption;
    int Left = 0;  // outer top-left corner on the screen
    int Top = 0;
    TColor Color = clBlack;
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    TRect ClientRect() const { return TRect{0, 0, clientWidth_, clientHeight_}; }
    TCanvas& Canvas() { return canvas_; }
    void SetIcon(std::vector<std::uint32_t> argb, int width, int height);

    // Keys that stand for the left mouse button: a press when the key goes
    // down and its release when it comes up, at a point of the client area
    // or, AtPointer, where the pointer last was. The window sees only the
    // click, as the mouse would give it there.
    struct TKeyClick {
        int Key;  // a virtual-key code
        bool AtPointer;
        int X;
        int Y;
    };
    std::vector<TKeyClick> KeyClicks;

    TNotifyEvent OnCreate;
    TNotifyEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;

    // Asks for a repaint: the background is erased, then OnPaint runs.
    void Invalidate();
    void Show();

    const std::vector<TImage*>& Images() const { return images_; }

protected:
    void DoCreate();

private:
    friend class TImage;
    friend class TApplication;
    platform::SurfacePtr surface_;
    TDirtyRegion dirty_;
    TCanvas canvas_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    std::vector<TImage*> images_;
    std::vector<std::uint32_t> icon_;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    bool shown_ = false;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    std::string Title;
    TIdleEvent OnIdle;

    template <class T>
    void CreateForm(T*& ref) {
        auto form = std::make_unique<T>(this);
        ref = form.get();
        adoptForm(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main window and runs the event loop until terminated.
    void Run();
    // Dispatches every waiting message, never the idle step.
    void ProcessMessages();
    // Sleeps until a message may be waiting or the tick counter reaches
    // `tick`, whichever comes first; dispatches nothing.
    void WaitMessage(std::uint32_t tick);
    // An idle handler that leaves Done false may say when it next has work:
    // the loop then sleeps until that tick count or the next message, instead
    // of calling it back within 1 ms. Holds for the one call that says it.
    void IdleAgainAt(std::uint32_t tick) { idleAgainAt_ = tick; }
    // Marks the application as terminated; the loop stops at its next pass.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Shows an error box captioned with the title.
    void ShowException(const std::string& message);

    // One pass of the event loop: a message, or else the idle step and a wait.
    void Step();
    // Shows the main window without running the loop.
    void ShowMainForm();
    // The client area as the player sees it: window drawing with visible pictures over it.
    TColor ScreenPixel(int x, int y);
    // The whole client area as the player sees it, XRGB rows of ClientWidth pixels.
    std::vector<std::uint32_t> ComposedScreen();
    bool PaintPending() const { return paintPending_; }
    // The player's pause: the game's clock stands still, no tick, timer or
    // paint runs and input other than resuming is dropped. Offered while a
    // game is on and in a handler's pause, not in the menu or on a result.
    bool Paused() const { return paused_; }
    // The backend's clock less the time spent paused: what GetTickCount gives.
    std::uint32_t GameTickCount();
    std::size_t QueuedMessages() const { return queue_.size(); }

private:
    friend class TTimer;
    friend class TForm;
    friend class TImage;
    struct Message {
        enum class Kind { Input, Timer };
        Kind kind;
        platform::InputEvent input;
        TTimer* timer;
    };
    void adoptForm(std::unique_ptr<TForm> form);
    // Runs a handler; an exception escaping it is shown and the loop goes on.
    template <class Handler>
    void runHandler(Handler&& handler);
    void pump();
    bool dispatchOne();
    void dispatchInput(const platform::InputEvent& ev);
    // A key of the form's KeyClicks as the click it stands for.
    void dispatchKey(TForm& f, const platform::InputEvent& ev);
    void paint();
    void present();
    void composeAll();
    void composeWhole();
    std::uint32_t msUntilNextTimer(std::uint32_t now) const;
    void rest(std::optional<std::uint32_t> until);
    void removeTimer(TTimer* t);
    // A pause or resume asked by the player's input; true when it was used up.
    bool takePauseInput(const platform::InputEvent& ev);
    void setPaused(bool on);
    // A repaint of the whole client (Invalidate, a whole expose).
    void postPaint() {
        paintPending_ = true;
        paintWhole_ = true;
        paintRegion_.Clear();
    }
    // A repaint of an uncovered part, unless the whole is already waiting.
    void postPaint(const TRect& r);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::deque<Message> queue_;
    std::vector<TTimer*> timers_;
    bool paintPending_ = false;
    bool paintWhole_ = true;
    TDirtyRegion paintRegion_;
    bool terminated_ = false;
    bool soundHeld_ = false;
    int handlerDepth_ = 0;
    std::optional<std::uint32_t> idleAgainAt_;
    TImage* pressedImage_ = nullptr;
    bool formCapture_ = false;
    // Where the last mouse event was, for the keys that click at the pointer;
    // a key's click is none.
    int pointerX_ = 0;
    int pointerY_ = 0;
    // The keys whose click is down, and where each pressed.
    struct HeldKey {
        int key;
        int x;
        int y;
    };
    std::vector<HeldKey> keysDown_;
    platform::SurfacePtr frame_;
    bool paused_ = false;
    bool swallowRelease_ = false;  // the release of the click that resumed
    std::uint32_t pausedAt_ = 0;   // the backend's clock when the pause began
    std::uint32_t heldMs_ = 0;     // all the time spent paused so far
};

extern TApplication* Application;

namespace platform {
// Creates a fresh Application on the given backend (tests make one per case).
void startApplication(std::unique_ptr<Backend> b);
void stopApplication();
}  // namespace platform
