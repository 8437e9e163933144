#include "game/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/CommandLine.h"

int ReadStartupChoices(int argc, char** argv, platform::ScreenChoices& choices) {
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

    std::string path = platform::settingsPath(), problem;
    bool remembered = platform::loadSettings(path, choices, problem);
    if (!remembered) std::fprintf(stderr, "Morvane: %s\n", problem.c_str());
    platform::ScreenChoices before = choices;
    if (options.scale) choices.scale = *options.scale;
    if (options.fullscreen) choices.fullscreen = true;
    if (options.mute) choices.mute = true;
    // Only a readable file is left alone when nothing changed: a missing or
    // damaged one is written afresh, so the line above comes once.
    if (!remembered || choices != before) platform::rememberChoices(choices);
    return -1;
}
