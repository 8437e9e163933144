#pragma once
// The command line: options that print and leave, and the screen and sound
// choices a player may give for this run. None of them touches play.
#include <optional>
#include <ostream>

struct CommandLineResult {
    bool play = true;  // false: leave at once with exitCode
    int exitCode = 0;
    std::optional<int> scale;  // a whole scale, ScreenChoices::AutoScale or FitScale
    // The scale when none was chosen: a start from the desktop's menu, never remembered.
    std::optional<int> defaultScale;
    // Whether the last word on each was its option or its --no- option.
    bool fullscreen = false;
    bool noFullscreen = false;
    bool mute = false;
    bool noMute = false;
    bool calm = false;
    bool noCalm = false;
    bool barStays = false;
    bool noBarStays = false;
    bool autopause = false;
    bool noAutopause = false;
    std::optional<int> volume;  // 0 to ScreenChoices::MaxVolume
};

// Reads argv[1..]; help and version go to out, mistakes to err.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
