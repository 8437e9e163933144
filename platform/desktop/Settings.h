#pragma once
// The player's screen and sound choices, and the small file that remembers
// them between runs. None of them touches the game's rules.
#include <string>

namespace platform {

struct ScreenChoices {
    static constexpr int AutoScale = 0;
    static constexpr int FitScale = -1;  // the largest size that fits, smoothed where not whole
    static constexpr int MaxScale = 16;
    int scale = 1;  // pixels per field pixel in a window, or AutoScale or FitScale
    bool fullscreen = false;
    bool mute = false;
    bool operator==(const ScreenChoices& o) const {
        return scale == o.scale && fullscreen == o.fullscreen && mute == o.mute;
    }
    bool operator!=(const ScreenChoices& o) const { return !(*this == o); }
};

// $XDG_CONFIG_HOME/morvane/settings.ini, else ~/.config/morvane/settings.ini;
// empty when the environment names no home.
std::string settingsPath();

// Reads remembered choices into `out`. On a missing, unreadable or damaged
// file `out` is left as it was and `problem` says why in one line.
bool loadSettings(const std::string& path, ScreenChoices& out, std::string& problem);

// Writes the choices to a new file beside `path`, then renames it over `path`,
// so a reader sees the old file or the new one, never half of one.
bool saveSettings(const std::string& path, const ScreenChoices& choices, std::string& problem);

// Saves to settingsPath(), with one line on stderr if that fails.
void rememberChoices(const ScreenChoices& choices);

}  // namespace platform
