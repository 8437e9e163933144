#pragma once
// One-voice WAV playback: starting a sound cuts off the one playing.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Where the 16-bit PCM samples of a WAV file image lie, if it is one we can
// play straight from its memory.
struct PcmView {
    const std::uint8_t* samples = nullptr;
    std::size_t frames = 0;
    int channels = 0;
    int rate = 0;
};
// True for RIFF/WAVE, PCM, 16-bit, 1 or 2 channels; skips chunks it does not need.
bool findPcm16(const std::uint8_t* wav, std::size_t size, PcmView& out);

class WavOut {
public:
    static constexpr int Rate = 22050;
    WavOut();
    ~WavOut();
    bool ok() const { return device_ != 0; }
    void play(const std::uint8_t* wav, std::size_t size);
    void stop();
    void released(const std::uint8_t* wav);
    SDL_AudioSpec deviceFormat() const { return have_; }

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void fill(Uint8* stream, int len);
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    // Guarded by the device lock.
    const std::uint8_t* source_ = nullptr;  // the wave image being played
    const std::uint8_t* samples_ = nullptr;
    std::size_t frames_ = 0;
    std::size_t pos_ = 0;
    int channels_ = 0;
    std::vector<std::int16_t> converted_;  // for waves not in the device's rate
};

}  // namespace platform
