#include "game/Options.h"

#include <iostream>
#include <string>

#include "game/CommandLine.h"

int ReadStartupChoices(int argc, char** argv, platform::ChoiceKeeper& keeper, platform::ScreenChoices& choices) {
    CommandLineResult options = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!options.play) return options.exitCode;

    keeper.recall(choices);
    if (options.scale) choices.scale = *options.scale;
    if (options.noFullscreen) choices.fullscreen = false;
    if (options.noMute) choices.mute = false;
    if (options.fullscreen) choices.fullscreen = true;
    if (options.mute) choices.mute = true;
    // An option is the player's choice too; only what it changed is written.
    keeper.keep(choices);
    return -1;
}
