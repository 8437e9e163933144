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

    // Under what was chosen before, so a remembered scale wins; the keeper
    // then knows it as its own and never writes it.
    if (options.defaultScale) choices.scale = *options.defaultScale;
    keeper.recall(choices);
    if (options.scale) choices.scale = *options.scale;
    if (options.noFullscreen) choices.fullscreen = false;
    if (options.noMute) choices.mute = false;
    if (options.fullscreen) choices.fullscreen = true;
    if (options.mute) choices.mute = true;
    if (options.noCalm) choices.calm = false;
    if (options.calm) choices.calm = true;
    if (options.barStays) choices.barStays = true;
    if (options.noBarStays) choices.barStays = false;
    if (options.noAutopause) choices.autopause = false;
    if (options.autopause) choices.autopause = true;
    if (options.volume) choices.volume = *options.volume;
    // An option is the player's choice too; only what it changed is written,
    // and a scale it names even where it is the one the game would take: a
    // start with --default-scale must find it chosen.
    keeper.keep(choices, options.scale ? platform::ScaleKey : 0u);
    return -1;
}
