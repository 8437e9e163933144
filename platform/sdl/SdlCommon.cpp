#include "platform/sdl/SdlCommon.h"

#include <cstdio>

#include "platform/sdl/SdlInput.h"

namespace platform {

void SdlBackendBase::startAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_ = std::make_unique<WavOut>();
}

void SdlBackendBase::closeWindow() {
    frameWrap_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool SdlBackendBase::pollEvent(InputEvent& out) {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        bool anywhere = false;
        if (filter(e, anywhere)) {
            if (taken(out)) return true;
            continue;
        }
        if (translateEvent(e, out)) {
            out.anywhere = anywhere;
            return true;
        }
    }
    return false;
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
    if (audio_) audio_->prepare(wav, size);
}

void SdlBackendBase::holdSound(bool on) {
    if (audio_) audio_->hold(on);
}

void SdlBackendBase::soundReleased(const std::uint8_t* wav) {
    if (audio_) audio_->released(wav);
}

SDL_Surface* SdlBackendBase::frameSurface(const std::uint32_t* pixels, int width, int height, int pitch) {
    if (!frameWrap_ || frameWrap_->pixels != pixels) {
        frameWrap_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                            pitch, SDL_PIXELFORMAT_RGB888));
        if (!frameWrap_) return nullptr;
        SDL_SetSurfaceBlendMode(frameWrap_.get(), SDL_BLENDMODE_NONE);
    }
    return frameWrap_.get();
}

}  // namespace platform
