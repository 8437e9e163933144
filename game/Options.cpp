#include "Options.h"

#include <getopt.h>

#include <cstdio>
#include <optional>
#include <string>

const char* const ScreenOptionsHelp =
    "  --scale N      show the field N times larger, N from 1 to 16,\n"
    "                 or auto: the largest that fits the screen\n"
    "  --fullscreen   start in fullscreen\n"
    "  --mute         start with the sound off\n"
    "  --help         show this help and leave\n"
    "\n"
    "Keys: F11 or Alt+Enter switches fullscreen on and off; M switches the\n"
    "sound off and on. The last scale, fullscreen and sound choices are kept in\n"
    "$XDG_CONFIG_HOME/morvane/settings.ini (by default ~/.config/morvane/)\n"
    "and used at the next start unless an option says otherwise.\n";

namespace {

int badUsage(const std::string& what) {
    std::fprintf(stderr, "Morvane: %s\nTry 'morvane --help' for the options.\n", what.c_str());
    return 2;
}

}  // namespace

int ReadStartupChoices(int argc, char** argv, platform::ScreenChoices& choices) {
    enum { OptScale = 1000, OptFullscreen, OptMute, OptHelp };
    static const option longOptions[] = {{"scale", required_argument, nullptr, OptScale},
                                         {"fullscreen", no_argument, nullptr, OptFullscreen},
                                         {"mute", no_argument, nullptr, OptMute},
                                         {"help", no_argument, nullptr, OptHelp},
                                         {nullptr, 0, nullptr, 0}};
    std::optional<int> scale;
    bool fullscreen = false, mute = false;
    opterr = 0;
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, ":", longOptions, nullptr)) != -1;) {
        switch (c) {
            case OptScale: {
                int s = 0;
                if (!platform::parseScale(optarg, s))
                    return badUsage(std::string("--scale takes a whole number from 1 to 16, or auto, not '") + optarg +
                                    "'");
                scale = s;
                break;
            }
            case OptFullscreen:
                fullscreen = true;
                break;
            case OptMute:
                mute = true;
                break;
            case OptHelp:
                std::printf("Usage: morvane [OPTION]...\nMorvane, a horror brick-breaker.\n\n%s", ScreenOptionsHelp);
                return 0;
            case ':':
                return badUsage(std::string(argv[optind - 1]) + " needs a value");
            default:
                return badUsage(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    if (optind < argc) return badUsage(std::string("unexpected argument '") + argv[optind] + "'");

    std::string path = platform::settingsPath(), problem;
    bool remembered = platform::loadSettings(path, choices, problem);
    if (!remembered) std::fprintf(stderr, "Morvane: %s\n", problem.c_str());
    platform::ScreenChoices before = choices;
    if (scale) choices.scale = *scale;
    if (fullscreen) choices.fullscreen = true;
    if (mute) choices.mute = true;
    // Only a readable file is left alone when nothing changed: a missing or
    // damaged one is written afresh, so the line above comes once.
    if (!remembered || choices != before) platform::rememberChoices(choices);
    return -1;
}
