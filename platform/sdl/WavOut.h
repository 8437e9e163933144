#pragma once
// One-voice WAV playback: starting a sound cuts off the one playing.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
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

// The device is opened when the output is made. On the desktop it is let go
// after a stretch of silence outside a game, so that the menu costs no mixing
// thread and the sound server may put the card to sleep, and opened again on
// a side thread when a sound comes, so that play never waits for the server.
class WavOut {
public:
    static constexpr int Rate = 22050;
    // About 23 ms a buffer: a hit is heard with the frame that shows it.
    static constexpr int BufferFrames = 512;
    // Silence for between one and two of these lets the device go, unless
    // it is held: a game holds it, so that no sound in play waits for it.
    static constexpr std::chrono::milliseconds DefaultRelease{4000};
    explicit WavOut(std::chrono::milliseconds release = DefaultRelease);
    ~WavOut();
    WavOut(const WavOut&) = delete;
    WavOut& operator=(const WavOut&) = delete;
    // The device could be opened when the output was made.
    bool ok() const { return available_; }
    // The device is open right now (it is let go after silence).
    bool deviceOpen();
    // A wave's bytes have been set: all the work of reading and converting
    // them is done here, once, so that play never allocates or converts.
    void prepare(const std::uint8_t* wav, std::size_t size);
    // Plays a prepared wave; any other data just stops the sound.
    void play(const std::uint8_t* wav, std::size_t size);
    void stop();
    // While held, silence never lets the device go.
    void hold(bool on);
    // The player's volume, 0 (silent) to `steps`, each step 3 dB; at `steps`
    // the samples play as they are. Heard from the next buffer on.
    void setVolume(int level, int steps);
    // The factor a sample is multiplied by at that volume, in 1/32768.
    static std::int32_t gainFor(int level, int steps);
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
    SDL_AudioDeviceID open(SDL_AudioSpec& have);
    void keep();
    // Touched by the game thread only; the device reads a prepared entry's
    // samples, which stay put until that wave is released.
    std::unordered_map<const std::uint8_t*, Prepared> prepared_;
    bool available_ = false;
    SDL_AudioSpec have_{};
    std::chrono::milliseconds release_;
    std::thread keeper_;
    std::condition_variable wake_;
    // Our own lock, never SDL's device lock: the device may be closed, and
    // the keeper must be able to close it while the game plays on.
    std::mutex mutex_;
    SDL_AudioDeviceID device_ = 0;  // changed by the keeper only
    unsigned plays_ = 0;            // counts play calls, so the keeper sees activity
    bool quit_ = false;
    bool held_ = false;
    // Set when a sound is played on a lost device: that device's thread still
    // calls us, and must not eat the start of the sound meant for the next one.
    bool lost_ = false;
    const std::uint8_t* source_ = nullptr;  // the wave image being played
    const std::uint8_t* samples_ = nullptr;
    std::size_t frames_ = 0;
    std::size_t pos_ = 0;
    int channels_ = 0;
    std::int32_t gain_ = Unity;
    static constexpr std::int32_t Unity = 32768;
};

}  // namespace platform
