#include "game/Options.h"

#include <iostream>
#include <string>

#include "game/CommandLine.h"

int ReadStartupChoices(int argc, char** argv, platform::ChoiceKeeper& keeper, platform::ScreenChoices& choices) {
    CommandLineResult options = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!options.play) return options.exitCode;

    bool remembered = keeper.recall(choices);
    platform::ScreenChoices before = choices;
    if (options.scale) choices.scale = *options.scale;
    if (options.fullscreen) choices.fullscreen = true;
    if (options.mute) choices.mute = true;
    // Only a readable file is left alone when nothing changed: a missing or
    // damaged one is written afresh, so the line above comes once.
    if (!remembered || choices != before) keeper.keep(choices);
    return -1;
}
