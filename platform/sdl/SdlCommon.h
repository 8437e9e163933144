#pragma once
// What the desktop window and the page do alike on SDL: the window and the
// frame wrapped around the composed pixels, input, the error box and sound.
#include <SDL.h>

#include <memory>

#include "platform/Backend.h"
#include "platform/SdlPtrs.h"
#include "platform/sdl/WavOut.h"

namespace platform {

class SdlBackendBase : public Backend {
public:
    void closeWindow() override;
    bool pollEvent(InputEvent& out) override;
    bool keyHeld(int vk) override;
    void showError(const std::string& caption, const std::string& text) override;
    void playSound(const std::uint8_t* wav, std::size_t size) override;
    void soundLoaded(const std::uint8_t* wav, std::size_t size) override;
    void soundReleased(const std::uint8_t* wav) override;
    void holdSound(bool on) override;

protected:
    // Sound is optional: no device is no reason not to play.
    void startAudio();
    // An event the backend takes for itself before the game sees it; it may
    // mark a move as one the window answers anywhere (InputEvent::anywhere).
    virtual bool filter(SDL_Event&, bool& /*anywhere*/) { return false; }
    // After filter: a part of the window the backend knows was uncovered, in field pixels.
    virtual bool exposed(TRect&) { return false; }
    // Input the filter made of an event it took (the pause key, a lost focus).
    virtual bool taken(InputEvent&) { return false; }
    virtual bool muted() const { return false; }
    // The composed field pixels as a surface, made again only when they move.
    SDL_Surface* frameSurface(const std::uint32_t* pixels, int width, int height, int pitch);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WavOut> audio_;

private:
    SurfacePtr frameWrap_;
};

}  // namespace platform
