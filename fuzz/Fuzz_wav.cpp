// The WAV path: the reader, TWaveData's load and assign, and the sound output
// preparing, playing and mixing the wave. The game's path runs on SDL's dummy
// audio driver, whose thread mixes beside us; a second output with no device
// is mixed by hand so that every input is heard.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/sdl/WavOut.h"
#include "sound/WavePlay.h"

namespace {
platform::WavOut* byHand = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    byHand = new platform::WavOut();  // before SDL's audio is up: no device
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::startApplication(platform::makeBackend());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::PcmView v;
    if (platform::findPcm16(data, size, v) && v.samples + v.frames * v.channels * 2 > data + size) __builtin_trap();

    TWavePlayer a(nullptr), b(nullptr);
    TConstMemoryStream stream(data, size);
    a.Wave()->LoadFromStream(stream);
    b.SetWave(a.Wave());
    a.Play();
    b.Play();

    byHand->prepare(data, size);
    byHand->play(data, size);
    std::vector<Uint8> buffer(4096);
    for (int i = 0; i < 3; ++i) byHand->fill(buffer.data(), static_cast<int>(buffer.size()));
    byHand->released(data);
    return 0;
}
