#pragma once
// The player's screen and sound choices, and the small file that remembers
// them between runs. None of them touches the game's rules.
#include <functional>
#include <set>
#include <string>

namespace platform {

struct ScreenChoices {
    static constexpr int AutoScale = 0;
    static constexpr int FitScale = -1;  // the largest size that fits, smoothed where not whole
    static constexpr int MaxScale = 16;
    int scale = 1;  // pixels per field pixel in a window, or AutoScale or FitScale
    bool fullscreen = false;
    bool mute = false;
    bool calm = false;  // each brick's face changes expression at most three times a second
    // The bar stays where the keys or a pad left it until the pointer moves.
    bool barStays = false;
    bool autopause = true;  // pause when the window loses the player
    // How loud the sounds play, in steps of 3 dB down from their own level
    // at MaxVolume; 0 is silent, though the sound is not switched off.
    static constexpr int MaxVolume = 10;
    int volume = MaxVolume;
    bool operator==(const ScreenChoices& o) const {
        return scale == o.scale && fullscreen == o.fullscreen && mute == o.mute && calm == o.calm &&
               barStays == o.barStays && autopause == o.autopause && volume == o.volume;
    }
    bool operator!=(const ScreenChoices& o) const { return !(*this == o); }
};

// $XDG_CONFIG_HOME/morvane/settings.ini, else ~/.config/morvane/settings.ini
// (on Windows %APPDATA%\Morvane\settings.ini); empty when the environment
// names no home. In UTF-8, as every path here (FileStore.cpp).
std::string settingsPath();
// Where settingsPath() is, as the help says it.
std::string settingsPlace();

// Reads the remembered choices into `out`: each value of ours the file holds
// well counts, and a bad one is passed over alone, named in `problem`. False
// when the file could not be read at all, `problem` saying why (or empty
// when there is no file yet: a first start).
bool loadSettings(const std::string& path, ScreenChoices& out, std::string& problem);

// Our values, one bit each.
enum ChoiceKey : unsigned {
    ScaleKey = 1,
    FullscreenKey = 2,
    MuteKey = 4,
    CalmKey = 8,
    BarStaysKey = 16,
    AutopauseKey = 32,
    VolumeKey = 64,
    AllChoiceKeys = 127
};
unsigned differingKeys(const ScreenChoices& a, const ScreenChoices& b);

// Makes the file at `path`, as it is on disk now, hold the values of
// `choices` that `keys` names: each is changed where it stands or added, and
// every other line is kept as it was. The new text goes to a new file renamed
// over the old, so a reader sees the old file or the new one, never half of
// one. Nothing is written when the file already holds those values.
bool saveSettings(const std::string& path, const ScreenChoices& choices, std::string& problem,
                  unsigned keys = AllChoiceKeys);

// Keeps the player's choices in one settings file for the whole run: reads
// them at the start and writes each one the player makes.
class ChoiceKeeper {
public:
    // `say` hears each problem as one line; by default it goes to stderr.
    using Say = std::function<void(const std::string&)>;
    explicit ChoiceKeeper(std::string path, Say say = {});

    // Lays the remembered choices over `choices`.
    void recall(ScreenChoices& choices);
    // Writes the values of `choices` that differ from the ones this keeper
    // last knew, and those `named` names, into the file as it is then:
    // another game may have written its own choice since.
    void keep(const ScreenChoices& choices, unsigned named = 0);

private:
    // Each problem is said once a run, however often it comes back.
    void say(const std::string& problem);

    std::string path_;
    Say say_;
    ScreenChoices known_;
    std::set<std::string> said_;
};

}  // namespace platform
