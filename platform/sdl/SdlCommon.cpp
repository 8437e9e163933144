#include "platform/sdl/SdlCommon.h"

#include <cstdio>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/sdl/SdlInput.h"

namespace platform {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void unsaid(const char*, int, const char*, int, const char*, ...) {}
#endif

// libasound prints its own lines for every device it fails to open (eight
// at each start on a machine with no sound card), where the game simply
// plays on in silence, as it does wherever no device opens. Its chatter is
// left unsaid. SDL loads the library itself; the handle kept here keeps it
// loaded, and the quiet handler with it, through SDL's reopenings.
void quietSoundLibrary() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(unsaid);
#endif
}

}  // namespace

void SdlBackendBase::startAudio() {
    quietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_ = std::make_unique<WavOut>();
}

void SdlBackendBase::closeWindow() {
    frameWrap_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool SdlBackendBase::pollEvent(InputEvent& out) {
    SDL_Event e;
    while (true) {
        // What the filter made of an event (an uncovered part, the pause key)
        // goes out before the next event is read, so that neither waits.
        TRect part;
        if (exposed(part)) {
            out = InputEvent{InputEvent::Kind::Expose, part.Left, part.Top};
            out.width = part.Width();
            out.height = part.Height();
            return true;
        }
        if (taken(out)) return true;
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return false;
        bool anywhere = false;
        if (filter(e, anywhere)) continue;
        if (translateEvent(e, out)) {
            out.anywhere = anywhere;
            return true;
        }
    }
}

bool SdlBackendBase::keyHeld(int vk) { return arrowKeyHeld(vk); }

void SdlBackendBase::showError(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
}

void SdlBackendBase::playSound(const std::uint8_t* wav, std::size_t size) {
    // No wave (or one never handed over) just stops the sound playing.
    if (audio_ && !muted()) audio_->play(wav, size);
}

void SdlBackendBase::soundLoaded(const std::uint8_t* wav, std::size_t size) {
    // Muting is not checked here, so waves are prepared even while silent.
    if (audio_) audio_->prepare(wav, size);
}

void SdlBackendBase::holdSound(bool on) {
    if (audio_) audio_->hold(on);
}

void SdlBackendBase::soundReleased(const std::uint8_t* wav) {
    if (audio_) audio_->released(wav);
}

SDL_Surface* SdlBackendBase::frameSurface(const std::uint32_t* pixels, int width, int height, int pitch) {
    // The surface borrows the pixels, so redrawing the same buffer needs no new wrapper. Only the
    // address is compared: a buffer must keep its size and pitch while it is wrapped.
    if (!frameWrap_ || frameWrap_->pixels != pixels) {
        frameWrap_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                            pitch, SDL_PIXELFORMAT_RGB888));
        if (!frameWrap_) return nullptr;
        SDL_SetSurfaceBlendMode(frameWrap_.get(), SDL_BLENDMODE_NONE);
    }
    return frameWrap_.get();
}

}  // namespace platform
