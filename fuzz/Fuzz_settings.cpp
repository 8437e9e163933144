// The settings reader and writer: any file is read without a crash, any
// change can be saved into it, and it reads back as saved, the rest as it was
// read before. The first three bytes choose the change, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/SettingsText.h"

using platform::ScreenChoices;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first byte's low bits are the keys to save, its high bit and the
    // next two bytes the values; no bit does two jobs.
    static_assert(platform::AllChoiceKeys < 128, "the keys would share bits with the values");
    unsigned keys = data[0] & platform::AllChoiceKeys;
    ScreenChoices wanted;
    wanted.fullscreen = (data[0] & 128) != 0;
    wanted.scale = (data[1] & 31) % (ScreenChoices::MaxScale + 1);
    wanted.calm = (data[1] & 32) != 0;
    wanted.barStays = (data[1] & 64) != 0;
    wanted.autopause = (data[1] & 128) != 0;
    wanted.mute = (data[2] & 16) != 0;
    wanted.volume = (data[2] & 15) % (ScreenChoices::MaxVolume + 1);
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    ScreenChoices before;
    std::vector<std::string> badBefore;
    platform::readChoices(text, before, badBefore);

    std::string saved = text;
    if (!platform::writeChoices(saved, wanted, keys)) __builtin_trap();
    ScreenChoices after;
    std::vector<std::string> badAfter;
    platform::readChoices(saved, after, badAfter);
    ScreenChoices expected = before;
    if (keys & platform::ScaleKey) expected.scale = wanted.scale;
    if (keys & platform::FullscreenKey) expected.fullscreen = wanted.fullscreen;
    if (keys & platform::MuteKey) expected.mute = wanted.mute;
    if (keys & platform::CalmKey) expected.calm = wanted.calm;
    if (keys & platform::BarStaysKey) expected.barStays = wanted.barStays;
    if (keys & platform::AutopauseKey) expected.autopause = wanted.autopause;
    if (keys & platform::VolumeKey) expected.volume = wanted.volume;
    if (after != expected) __builtin_trap();
    if (badAfter.size() > badBefore.size()) __builtin_trap();

    // Saving the same again changes nothing.
    std::string again = saved;
    if (!platform::writeChoices(again, wanted, keys) || again != saved) __builtin_trap();
    return 0;
}
