// The wave data and player, the WAV reader, and real sound output.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include "platform/Exceptions.h"
#include "platform/sdl/WavOut.h"
#include "sound/WavePlay.h"
#include "tests/Harness.h"
#include "tests/Portable.h"

namespace {

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

// A WAV image of constant samples, with optional fact chunk and odd formats.
std::vector<std::uint8_t> makeWav(int channels, int frames, std::int16_t left, std::int16_t right, bool fact = false,
                                  int rate = 22050, int bits = 16, int tag = 1) {
    std::vector<std::uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(v, 16);
    put16(v, static_cast<std::uint16_t>(tag));
    put16(v, static_cast<std::uint16_t>(channels));
    put32(v, static_cast<std::uint32_t>(rate));
    put32(v, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(v, static_cast<std::uint16_t>(channels * bits / 8));
    put16(v, static_cast<std::uint16_t>(bits));
    if (fact) {
        v.insert(v.end(), {'f', 'a', 'c', 't'});
        put32(v, 4);
        put32(v, static_cast<std::uint32_t>(frames));
    }
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, static_cast<std::uint32_t>(frames * channels * bits / 8));
    for (int i = 0; i < frames; ++i) {
        put16(v, static_cast<std::uint16_t>(left));
        if (channels == 2) put16(v, static_cast<std::uint16_t>(right));
    }
    std::uint32_t riff = static_cast<std::uint32_t>(v.size() - 8);
    std::memcpy(&v[4], &riff, 4);
    return v;
}

TEST(WavReader, FindsThePcmSamplesAndRefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> wav;
        bool playable;
        int channels;
        std::size_t frames;
    };
    std::vector<std::uint8_t> lying = makeWav(1, 100, 5, 5);
    std::uint32_t big = 0x7FFFFFF0;
    std::memcpy(&lying[40], &big, 4);  // data length far past the end
    std::vector<std::uint8_t> cut = makeWav(1, 10, 5, 5);
    cut.resize(30);
    std::vector<std::uint8_t> dataFirst = makeWav(1, 10, 5, 5);
    std::rotate(dataFirst.begin() + 12, dataFirst.begin() + 36, dataFirst.end());
    const Case cases[] = {
        {"mono", makeWav(1, 100, 5, 5), true, 1, 100},
        {"stereo with a fact chunk", makeWav(2, 50, 5, 6, true), true, 2, 50},
        {"data length past the end", lying, true, 1, 100},
        {"8-bit", makeWav(1, 100, 5, 5, false, 22050, 8), false, 0, 0},
        {"not PCM", makeWav(1, 100, 5, 5, false, 22050, 16, 3), false, 0, 0},
        {"data before fmt", dataFirst, false, 0, 0},
        {"not RIFF", std::vector<std::uint8_t>(64, 'x'), false, 0, 0},
        {"cut in the header", cut, false, 0, 0},
    };
    for (const Case& c : cases) {
        platform::PcmView v;
        EXPECT_EQ(platform::findPcm16(c.wav.data(), c.wav.size(), v), c.playable) << c.what;
        if (c.playable) {
            EXPECT_EQ(v.channels, c.channels) << c.what;
            EXPECT_EQ(v.frames, c.frames) << c.what;
        }
    }
    platform::PcmView v;
    EXPECT_FALSE(platform::findPcm16(nullptr, 0, v));
}

TEST(WaveData, LoadsTheWholeSourceFromItsFirstByte) {
    std::vector<std::uint8_t> bytes = makeWav(1, 10, 1, 1);
    TMemoryStream src;
    src.WriteBuffer(bytes.data(), bytes.size());
    src.SetPosition(17);
    TWaveData w;
    int changes = 0;
    w.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(w.Memory(), nullptr);
    w.LoadFromStream(src);
    ASSERT_EQ(w.Size(), bytes.size());
    EXPECT_EQ(std::memcmp(w.Memory(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(changes, 1);

    TMemoryStream out;
    out.WriteBuffer("ab", 2);
    w.SaveToStream(out);
    EXPECT_EQ(out.Size(), bytes.size() + 2) << "written at the stream's position";

    TMemoryStream empty;
    w.LoadFromStream(empty);
    EXPECT_EQ(w.Memory(), nullptr) << "an empty wave holds no buffer";
}

TEST(WaveData, AssignCopiesBytesAndRefusesAnythingElse) {
    std::vector<std::uint8_t> bytes = makeWav(1, 10, 1, 1);
    TConstMemoryStream src(bytes.data(), bytes.size());
    TWaveData a, b;
    a.LoadFromStream(src);
    b.Assign(&a);
    ASSERT_EQ(b.Size(), a.Size());
    EXPECT_NE(b.Memory(), a.Memory());
    EXPECT_EQ(std::memcmp(a.Memory(), b.Memory(), a.Size()), 0);

    // A wave assigned to itself keeps its sound, in place: it may be playing.
    const std::uint8_t* before = a.Memory();
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.Assign(&a);
    EXPECT_EQ(a.Memory(), before);
    ASSERT_EQ(a.Size(), bytes.size());
    EXPECT_EQ(std::memcmp(a.Memory(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(changes, 0) << "nothing was loaded";

    TBitmap notAWave;
    EXPECT_THROW(b.Assign(&notAWave), EConvertError);
    EXPECT_THROW(b.Assign(nullptr), EConvertError);
    EXPECT_EQ(b.Size(), a.Size()) << "a failed assign leaves the data";

    TWavePlayer player(nullptr);
    player.SetWave(&a);
    EXPECT_EQ(player.Wave()->Size(), a.Size());
    EXPECT_THROW(player.SetWave(&notAWave), EConvertError);
}

class Player : public PlatformFixture {};

TEST_F(Player, PlayStartsTheWaveAndAnEmptyWaveStopsTheSound) {
    std::vector<std::uint8_t> bytes = makeWav(1, 10, 1, 1);
    TConstMemoryStream src(bytes.data(), bytes.size());
    TWavePlayer a(nullptr), b(nullptr), silent(nullptr);
    a.Wave()->LoadFromStream(src);
    b.Wave()->LoadFromStream(src);
    a.Play();
    b.Play();
    silent.Play();
    ASSERT_EQ(hb->sounds.size(), 3u);
    EXPECT_EQ(hb->sounds[0].wav, a.Wave()->Memory());
    EXPECT_EQ(hb->sounds[0].size, bytes.size());
    EXPECT_EQ(hb->sounds[1].wav, b.Wave()->Memory());
    EXPECT_EQ(hb->sounds[2].wav, nullptr);
}

// The interleaved 16-bit stereo samples SDL's file-writing driver wrote.
std::vector<std::int16_t> deviceSamples(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    return s;
}

// Real output through SDL's file-writing audio driver: what reaches the device
// is the first wave until the second one cuts it off, then all of the second.
TEST(SoundOutput, ReachesTheDeviceAndASecondSoundCutsOffTheFirst) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::vector<std::uint8_t> first = makeWav(1, 22050, 1000, 1000);         // 1 s
    std::vector<std::uint8_t> second = makeWav(2, 4410, -2000, 3000, true);  // 0.2 s, stereo, fact chunk
    double slowestPlayMs = 0;
    {
        platform::WavOut out;
        ASSERT_TRUE(out.ok()) << SDL_GetError();
        EXPECT_EQ(out.deviceFormat().freq, 22050);
        EXPECT_EQ(out.deviceFormat().channels, 2);
        EXPECT_EQ(out.deviceFormat().format, AUDIO_S16SYS);
        for (const auto* w : {&first, &second}) out.prepare(w->data(), w->size());
        for (const auto* w : {&first, &second}) {
            auto t0 = std::chrono::steady_clock::now();
            out.play(w->data(), w->size());
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            slowestPlayMs = std::max(slowestPlayMs, ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(w == &first ? 150 : 450));
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::printf("slowest play() call: %.3f ms\n", slowestPlayMs);
    EXPECT_LT(slowestPlayMs, 5.0) << "play returns at once";

    std::vector<std::int16_t> s = deviceSamples(path);
    std::size_t firstFrames = 0, secondFrames = 0, i = 0;
    std::size_t n = s.size() / 2;
    while (i < n && s[2 * i] == 0) ++i;  // silence before the first sound
    while (i < n && s[2 * i] == 1000 && s[2 * i + 1] == 1000) ++firstFrames, ++i;
    while (i < n && s[2 * i] == -2000 && s[2 * i + 1] == 3000) ++secondFrames, ++i;
    bool restSilent = true;
    for (; i < n; ++i) restSilent = restSilent && s[2 * i] == 0 && s[2 * i + 1] == 0;
    EXPECT_GT(firstFrames, 1000u) << "the first sound was heard";
    EXPECT_LT(firstFrames, 22050u) << "and cut off before its end";
    EXPECT_EQ(secondFrames, 4410u) << "the second sound whole, right after";
    EXPECT_TRUE(restSilent) << "then silence: every sound plays once";
}

// After a stretch of silence the device is let go; a sound played then is
// not lost or clipped: play still returns at once, the device comes back on
// the side, and the wave is heard whole. Sounds that keep coming keep it.
TEST(SoundOutput, DeviceIsLetGoInSilenceAndComesBackForTheNextSound) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::vector<std::uint8_t> blip = makeWav(1, 1100, 700, 700);   // 50 ms
    std::vector<std::uint8_t> late = makeWav(2, 2205, -900, 900);  // 0.1 s, stereo
    auto waitFor = [](auto done) {
        for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    double lateMs = 0;
    {
        platform::WavOut out(std::chrono::milliseconds(300));
        ASSERT_TRUE(out.ok()) << SDL_GetError();
        out.prepare(blip.data(), blip.size());
        out.prepare(late.data(), late.size());
        for (int i = 0; i < 12; ++i) {  // 0.6 s of sounds, each 50 ms after the last
            out.play(blip.data(), blip.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(out.deviceOpen()) << "kept while sounds keep coming";
        EXPECT_TRUE(waitFor([&] { return !out.deviceOpen(); })) << "let go after silence";
        auto t0 = std::chrono::steady_clock::now();
        out.play(late.data(), late.size());
        lateMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_TRUE(waitFor([&] { return out.deviceOpen(); })) << "opened again for the sound";
        // What a sound after a let-go waits before it is heard (to 10 ms).
        ::testing::Test::RecordProperty(
            "reopen_ms",
            static_cast<int>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_LT(lateMs, 5.0) << "play does not wait for the device";
    // Opening again starts the driver's file afresh: it holds what came after.
    std::vector<std::int16_t> s = deviceSamples(device.path());
    std::size_t i = 0, frames = 0, n = s.size() / 2;
    while (i < n && s[2 * i] == 0) ++i;
    while (i < n && s[2 * i] == -900 && s[2 * i + 1] == 900) ++frames, ++i;
    EXPECT_EQ(frames, 2205u) << "the sound after the pause is heard whole";
}

// Held, as through a game, the device stays open however long the silence;
// let go of the hold, it goes after silence as before.
TEST(SoundOutput, AHeldDeviceIsKeptThroughSilence) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::vector<std::uint8_t> blip = makeWav(1, 1100, 700, 700);  // 50 ms
    {
        platform::WavOut out(std::chrono::milliseconds(100));
        ASSERT_TRUE(out.ok()) << SDL_GetError();
        out.prepare(blip.data(), blip.size());
        out.hold(true);
        out.play(blip.data(), blip.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(out.deviceOpen()) << "kept through six periods of silence";
        out.hold(false);
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            gone = !out.deviceOpen();
        }
        EXPECT_TRUE(gone) << "let go once no longer held";
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// When the sound server goes away under an open device (restarted, or the
// card unplugged), the next sound opens the device again at once rather than
// after the silence that lets a device go. Here the driver's file is first a
// pipe whose reader leaves once the device is open, so SDL finds every write
// failing and calls the device lost. (A pipe, not /dev/full: SDL 2.30 and
// later open only regular files and pipes for the disk driver.)
TEST(SoundOutput, ALostDeviceIsOpenedAgainForTheNextSound) {
#ifdef _WIN32
    GTEST_SKIP() << "no named pipes of this kind here to play a server that went away";
#else
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const std::string fifo = std::string(device.path()) + ".fifo";
    const std::string link = std::string(device.path()) + ".link";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::filesystem::create_symlink(fifo, link);
    setEnv("SDL_DISKAUDIOFILE", link);
    // A write to a pipe nobody reads raises SIGPIPE; the driver wants EPIPE.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &before), 0);
    // The reader is there while SDL opens the pipe (which would wait for one).
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::vector<std::uint8_t> blip = makeWav(1, 2205, 500, 500);  // 0.1 s
    {
        // A release far longer than the test: only the loss can open it again.
        platform::WavOut out(std::chrono::seconds(60));
        ASSERT_TRUE(out.ok()) << SDL_GetError();
        ASSERT_TRUE(out.deviceOpen());
        out.prepare(blip.data(), blip.size());
        close(reader);  // the server goes away: writes fail from here on
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // The server is back.
        ASSERT_TRUE(std::filesystem::remove(link));
        std::filesystem::create_symlink(device.path(), link);
        out.play(blip.data(), blip.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sigaction(SIGPIPE, &before, nullptr);
    std::filesystem::remove(link);
    std::vector<std::int16_t> s = deviceSamples(device.path());
    std::size_t i = 0, frames = 0, n = s.size() / 2;
    while (i < n && s[2 * i] == 0) ++i;
    while (i < n && s[2 * i] == 500 && s[2 * i + 1] == 500) ++frames, ++i;
    EXPECT_EQ(frames, 2205u) << "the sound after the loss is heard whole";
#endif
}

// Hostile waves are refused when they are set, quickly and without memory
// to speak of; the one convertible wave among them is converted there, once,
// and its play() is then as quick as any other.
TEST(SoundOutput, ConversionIsBoundedAndDoneWhenTheWaveIsSet) {
    std::vector<std::uint8_t> slow = makeWav(1, 4000, 7, 7, false, 1);  // 1 Hz: 24 hours at 22,050
    std::vector<std::uint8_t> huge = makeWav(1, 4, 7, 7, false, 11025);
    std::uint32_t claim = 0xEE020A12;
    std::memcpy(&huge[40], &claim, 4);  // a data chunk far longer than the file
    std::vector<std::uint8_t> fast = makeWav(1, 4, 7, 7, false, 4478498);
    std::vector<std::uint8_t> eightBit = makeWav(1, 100, 0, 0, false, 22050, 8);
    std::vector<std::uint8_t> cd = makeWav(2, 4410, 500, -500, false, 44100);  // 0.1 s, converted
    const struct {
        const char* what;
        const std::vector<std::uint8_t>* wav;
        std::size_t minFrames, maxFrames;
    } cases[] = {
        {"1 Hz", &slow, 0, 0},
        {"data chunk past the file", &huge, 0, 0},
        {"4,478,498 Hz", &fast, 0, 0},
        {"8-bit at 22,050 Hz", &eightBit, 100, 100},
        {"44,100 Hz stereo", &cd, 1500, 2210},  // SDL's resampler keeps back part of the tail
    };
    for (const auto& c : cases) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::int16_t> pcm = platform::convertWav(c.wav->data(), c.wav->size());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(ms, 200.0) << c.what;
        EXPECT_GE(pcm.size() / 2, c.minFrames) << c.what;
        EXPECT_LE(pcm.size() / 2, c.maxFrames) << c.what;
    }

    // No device: this test mixes by hand, with no device thread beside it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        platform::WavOut out;
        ASSERT_FALSE(out.ok());
        for (const auto& c : cases) out.prepare(c.wav->data(), c.wav->size());
        std::vector<std::uint8_t> unprepared = makeWav(2, 4410, 1, 1, false, 44100);
        for (const auto* w : {&slow, &huge, &fast, &eightBit, &cd, &unprepared}) {
            auto t0 = std::chrono::steady_clock::now();
            out.play(w->data(), w->size());
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            EXPECT_LT(ms, 5.0) << "play() of wave " << (w - &slow) << " converts nothing";
        }
        out.stop();
        // What the device hears of the converted wave: its samples, then silence.
        out.play(cd.data(), cd.size());
        std::vector<std::int16_t> buf(2 * 4096, 1);
        out.fill(reinterpret_cast<Uint8*>(buf.data()), static_cast<int>(buf.size() * 2));
        EXPECT_NEAR(buf[1000], 500, 2);
        EXPECT_NEAR(buf[1001], -500, 2);
        EXPECT_EQ(buf[2 * 4000], 0) << "silence after the wave's 0.1 s";
        out.play(huge.data(), huge.size());
        std::fill(buf.begin(), buf.end(), 1);
        out.fill(reinterpret_cast<Uint8*>(buf.data()), static_cast<int>(buf.size() * 2));
        EXPECT_EQ(buf[0], 0) << "a refused wave plays nothing";
    }
}

}  // namespace
