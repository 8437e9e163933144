#include "game/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/CommandLine.h"

int ReadStartupChoices(int argc, char** argv, platform::ChoiceKeeper& keeper, platform::ScreenChoices& choices) {
    CommandLineResult options = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!options.play) {
        // Help or version text that could not be written is an error, as
        // with any program whose output goes nowhere (a full disk, /dev/full).
        std::cout.flush();
        if (!std::cout || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "morvane: write error: %s\n", std::strerror(errno ? errno : EIO));
            return options.exitCode == 0 ? 1 : options.exitCode;
        }
        return options.exitCode;
    }

    keeper.recall(choices);
    if (options.scale) choices.scale = *options.scale;
    if (options.noFullscreen) choices.fullscreen = false;
    if (options.noMute) choices.mute = false;
    if (options.fullscreen) choices.fullscreen = true;
    if (options.mute) choices.mute = true;
    if (options.noAutopause) choices.autopause = false;
    if (options.autopause) choices.autopause = true;
    // An option is the player's choice too; only what it changed is written.
    keeper.keep(choices);
    return -1;
}
