#include "platform/sdl/WavOut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/LittleEndian.h"

namespace platform {

bool findPcm16(const std::uint8_t* wav, std::size_t size, PcmView& out) {
    if (!wav || size < 12 || std::memcmp(wav, "RIFF", 4) != 0 || std::memcmp(wav + 8, "WAVE", 4) != 0) return false;
    // A RIFF length larger than the image is trusted only as far as the image goes.
    std::size_t end = std::min<std::size_t>(size, std::size_t{8} + readLe32(wav + 4));
    std::size_t p = 12;
    bool haveFmt = false;
    int channels = 0, rate = 0, bits = 0, align = 0;
    while (p + 8 <= end) {
        const std::uint8_t* id = wav + p;
        std::size_t len = readLe32(wav + p + 4);
        std::size_t body = p + 8;
        if (len > end - body) len = end - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16) return false;
            if (readLe16(wav + body) != 1) return false;  // PCM only
            channels = readLe16(wav + body + 2);
            rate = static_cast<int>(readLe32(wav + body + 4));
            align = readLe16(wav + body + 12);
            bits = readLe16(wav + body + 14);
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFmt || bits != 16 || (channels != 1 && channels != 2) || align != channels * 2 || rate <= 0)
                return false;
            out.samples = wav + body;
            out.frames = len / static_cast<std::size_t>(align);
            out.channels = channels;
            out.rate = rate;
            return true;
        }
        p = body + len + (len & 1);
    }
    return false;
}

SDL_AudioDeviceID WavOut::open(SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BufferFrames;
    want.callback = &WavOut::callback;
    want.userdata = this;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) SDL_PauseAudioDevice(id, 0);
    return id;
}

WavOut::WavOut(std::chrono::milliseconds release) : release_(release) {
    device_ = open(have_);
    available_ = device_ != 0;
#ifndef __EMSCRIPTEN__
    // The page has no threads to spare and the browser mixes anyway: there
    // the device simply stays open.
    if (available_) keeper_ = std::thread([this] { keep(); });
#endif
}

WavOut::~WavOut() {
    if (keeper_.joinable()) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        keeper_.join();
    }
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool WavOut::deviceOpen() {
    std::lock_guard<std::mutex> g(mutex_);
    return device_ != 0;
}

// The keeper thread: the only one that opens and closes the device after the
// output is made. It never holds our lock while SDL opens or closes, because
// closing waits for the device thread, which takes our lock to mix.
void WavOut::keep() {
    std::unique_lock<std::mutex> lk(mutex_);
    while (!quit_) {
        if (device_ == 0) {
            wake_.wait(lk, [this] { return quit_ || samples_ != nullptr; });
            if (quit_) break;
            lk.unlock();
            SDL_AudioSpec have{};
            SDL_AudioDeviceID id = open(have);
            lk.lock();
            device_ = id;
            // A server gone away: this sound is dropped, the next one tries again.
            if (id == 0) samples_ = source_ = nullptr;
            continue;
        }
        unsigned seen = plays_;
        if (wake_.wait_for(lk, release_, [&] { return quit_ || plays_ != seen; })) {
            // The sound server went away under the device (restarted, or the
            // card unplugged): open again now, for the sound just played.
            if (!quit_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
                SDL_AudioDeviceID id = device_;
                device_ = 0;
                lk.unlock();
                SDL_CloseAudioDevice(id);
                lk.lock();
                lost_ = false;  // its thread has ended: the sound waits whole
            }
            continue;
        }
        if (samples_ != nullptr || held_) continue;  // a long sound still playing, or a game on
        SDL_AudioDeviceID id = device_;
        device_ = 0;
        lk.unlock();
        SDL_CloseAudioDevice(id);
        lk.lock();
    }
}

void SDLCALL WavOut::callback(void* self, Uint8* stream, int len) { static_cast<WavOut*>(self)->fill(stream, len); }

void WavOut::fill(Uint8* stream, int len) {
    std::lock_guard<std::mutex> g(mutex_);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::size_t outFrames = static_cast<std::size_t>(len) / 4;
    std::size_t i = 0;
    for (; i < outFrames && !lost_ && samples_ && pos_ < frames_; ++i, ++pos_) {
        std::int16_t l, r;
        if (channels_ == 2) {
            std::memcpy(&l, samples_ + pos_ * 4, 2);
            std::memcpy(&r, samples_ + pos_ * 4 + 2, 2);
        } else {
            std::memcpy(&l, samples_ + pos_ * 2, 2);
            r = l;
        }
        if (gain_ != Unity) {
            l = static_cast<std::int16_t>((l * gain_) / Unity);
            r = static_cast<std::int16_t>((r * gain_) / Unity);
        }
        out[i * 2] = l;
        out[i * 2 + 1] = r;
    }
    if (samples_ && pos_ >= frames_) {
        samples_ = nullptr;
        source_ = nullptr;
    }
    std::memset(out + i * 2, 0, (outFrames - i) * 4);
}

void WavOut::stop() {
    std::lock_guard<std::mutex> g(mutex_);
    samples_ = nullptr;
    source_ = nullptr;
}

void WavOut::hold(bool on) {
    std::lock_guard<std::mutex> g(mutex_);
    held_ = on;
}

std::int32_t WavOut::gainFor(int level, int steps) {
    if (level >= steps) return Unity;
    if (level <= 0) return 0;
    return static_cast<std::int32_t>(std::lround(Unity * std::pow(10.0, -3.0 * (steps - level) / 20.0)));
}

void WavOut::setVolume(int level, int steps) {
    std::lock_guard<std::mutex> g(mutex_);
    gain_ = gainFor(level, steps);
}

void WavOut::released(const std::uint8_t* wav) {
    if (!wav) return;
    {
        std::lock_guard<std::mutex> g(mutex_);
        if (source_ == wav) {
            samples_ = nullptr;
            source_ = nullptr;
        }
    }
    prepared_.erase(wav);
}

std::vector<std::int16_t> convertWav(const std::uint8_t* wav, std::size_t size) {
    std::vector<std::int16_t> pcm;
    if (!wav || size < 12 || size > 0x7FFFFFFF || std::memcmp(wav, "RIFF", 4) != 0 ||
        std::memcmp(wav + 8, "WAVE", 4) != 0)
        return pcm;
    // SDL believes the lengths a file claims and allocates for them: check
    // them here against the bytes really there, and the rate against sense.
    std::size_t end = std::min<std::size_t>(size, std::size_t{8} + readLe32(wav + 4));
    bool rateOk = false, dataOk = false;
    for (std::size_t p = 12; p + 8 <= end;) {
        std::size_t len = readLe32(wav + p + 4);
        std::size_t body = p + 8;
        if (std::memcmp(wav + p, "fmt ", 4) == 0 && len >= 16 && len <= end - body) {
            std::uint32_t rate = readLe32(wav + body + 4);
            rateOk = rate >= MinConvertRate && rate <= MaxConvertRate;
        } else if (std::memcmp(wav + p, "data", 4) == 0) {
            dataOk = len <= end - body;
            break;
        }
        if (len > end - body) break;
        p = body + len + (len & 1);
    }
    if (!rateOk || !dataOk) return pcm;
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 bufLen = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(wav, static_cast<int>(size));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buf, &bufLen)) return pcm;
    std::size_t inFrameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    bool fits = false;
    if (inFrameBytes > 0 && format.freq >= MinConvertRate && format.freq <= MaxConvertRate) {
        double outBytes = static_cast<double>(bufLen / inFrameBytes) * WavOut::Rate / format.freq * 4;
        fits = outBytes + 64 <= MaxConvertedBytes;
    }
    if (fits) {
        if (SDL_AudioStream* s =
                SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_S16SYS, 2, WavOut::Rate)) {
            if (SDL_AudioStreamPut(s, buf, static_cast<int>(bufLen)) == 0 && SDL_AudioStreamFlush(s) == 0) {
                int avail = SDL_AudioStreamAvailable(s);
                pcm.resize(static_cast<std::size_t>(avail) / 2);
                int got = SDL_AudioStreamGet(s, pcm.data(), avail);
                pcm.resize(got > 0 ? static_cast<std::size_t>(got) / 2 : 0);
            }
            SDL_FreeAudioStream(s);
        }
    }
    SDL_FreeWAV(buf);
    return pcm;
}

void WavOut::prepare(const std::uint8_t* wav, std::size_t size) {
    released(wav);
    if (!wav || size == 0) return;
    Prepared p;
    p.size = size;
    PcmView v;
    if (findPcm16(wav, size, v) && v.rate == Rate) {
        // The common case reads the samples straight from the wave's memory.
        p.samples = v.samples;
        p.frames = v.frames;
        p.channels = v.channels;
    } else {
        p.converted = convertWav(wav, size);
        if (p.converted.empty()) return;
        p.samples = reinterpret_cast<const std::uint8_t*>(p.converted.data());
        p.frames = p.converted.size() / 2;
        p.channels = 2;
    }
    prepared_.emplace(wav, std::move(p));
}

void WavOut::play(const std::uint8_t* wav, std::size_t size) {
    auto it = prepared_.find(wav);
    if (it == prepared_.end() || it->second.size != size) {
        stop();
        return;
    }
    const Prepared& p = it->second;
    bool wake;
    {
        std::lock_guard<std::mutex> g(mutex_);
        source_ = wav;
        samples_ = p.samples;
        frames_ = p.frames;
        channels_ = p.channels;
        pos_ = 0;
        ++plays_;
        bool lost = device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
        // Without a keeper nothing would open the device again, so nothing to hold back for.
        if (lost && keeper_.joinable()) lost_ = true;
        wake = device_ == 0 || lost;
    }
    // Only a let-go or lost device needs the keeper at once; otherwise it
    // sees the count at its next look.
    if (wake) wake_.notify_one();
}

}  // namespace platform
