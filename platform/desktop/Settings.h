#pragma once
// The player's screen and sound choices, and the small file that remembers
// them between runs. None of them touches the game's rules.
#include <functional>
#include <string>

namespace platform {

struct ScreenChoices {
    static constexpr int AutoScale = 0;
    static constexpr int MaxScale = 16;
    int scale = 1;  // pixels per field pixel in a window, or AutoScale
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

// Keeps the player's choices in one settings file for the whole run: reads
// them at the start and writes each one the player makes.
class ChoiceKeeper {
public:
    // `say` hears each problem as one line; by default it goes to stderr.
    using Say = std::function<void(const std::string&)>;
    explicit ChoiceKeeper(std::string path, Say say = {});

    // Lays the remembered choices over `choices`; true when the file was read.
    bool recall(ScreenChoices& choices);
    // Remembers a choice the player made.
    void keep(const ScreenChoices& choices);

private:
    void say(const std::string& problem);

    std::string path_;
    Say say_;
};

}  // namespace platform
