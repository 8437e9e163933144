#pragma once
// One-voice WAV playback: starting a sound cuts off the one playing.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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

// Waves in any other format SDL reads are converted to 22,050 Hz stereo by
// convertWav, within these bounds; anything outside them is unplayable.
constexpr int MinConvertRate = 8000;
constexpr int MaxConvertRate = 192000;
constexpr std::size_t MaxConvertedBytes = 16u << 20;
// The wave as 16-bit stereo at the device's rate; empty if it cannot be played.
std::vector<std::int16_t> convertWav(const std::uint8_t* wav, std::size_t size);

class WavOut {
public:
    static constexpr int Rate = 22050;
    WavOut();
    ~WavOut();
    bool ok() const { return device_ != 0; }
    // A wave's bytes have been set: all the work of reading and converting
    // them is done here, once, so that play never allocates or converts.
    void prepare(const std::uint8_t* wav, std::size_t size);
    // Plays a prepared wave; any other data just stops the sound.
    void play(const std::uint8_t* wav, std::size_t size);
    void stop();
    void released(const std::uint8_t* wav);
    SDL_AudioSpec deviceFormat() const { return have_; }
    // What the device thread calls for each buffer; tests may call it directly.
    void fill(Uint8* stream, int len);

private:
    struct Prepared {
        std::size_t size = 0;
        const std::uint8_t* samples = nullptr;
        std::size_t frames = 0;
        int channels = 0;
        std::vector<std::int16_t> converted;
    };
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void lock();
    void unlock();
    // Touched by the game thread only; the device reads a prepared entry's
    // samples, which stay put until that wave is released.
    std::unordered_map<const std::uint8_t*, Prepared> prepared_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    // Guarded by the device lock.
    const std::uint8_t* source_ = nullptr;  // the wave image being played
    const std::uint8_t* samples_ = nullptr;
    std::size_t frames_ = 0;
    std::size_t pos_ = 0;
    int channels_ = 0;
};

}  // namespace platform
