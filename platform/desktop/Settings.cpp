#include "platform/desktop/Settings.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Printable.h"
#include "platform/desktop/FileStore.h"
#include "platform/desktop/SettingsText.h"

namespace platform {

namespace {

// Far more than the few lines we write, so that a file of the player's own
// comments is welcome; only a device or a huge file is refused.
constexpr std::size_t MaxSettingsBytes = 1 << 20;

// The settings are the player's own business.
constexpr unsigned NewFileMode = 0600;

// What stops a file from being used; the same words whether reading or
// saving, so that a run says them once. No file yet is a first start.
std::string unusable(const std::string& path, const SmallFile& file) {
    switch (file.state) {
        case SmallFile::Read:
        case SmallFile::Missing:
            return "";
        case SmallFile::NotPlain:
            return "cannot use settings " + path + ": not a plain file";
        case SmallFile::TooLarge:
            return "cannot use settings " + path + ": larger than 1 MiB";
        default:
            return "cannot read settings " + path + ": " + file.error;
    }
}

// A file saved as UTF-16 (as older Notepad does) is neither read nor
// written: changing it as UTF-8 would leave it readable in neither.
bool utf16(const SmallFile& file) {
    return file.state == SmallFile::Read && file.text.size() >= 2 &&
           (file.text.compare(0, 2, "\xFF\xFE") == 0 || file.text.compare(0, 2, "\xFE\xFF") == 0);
}

std::string notUtf8(const std::string& path) {
    return "cannot use settings " + path + ": saved as UTF-16; save it as UTF-8 to use it";
}

std::string joined(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& w : words) all += (all.empty() ? "" : ", ") + w;
    return all;
}

}  // namespace

bool loadSettings(const std::string& path, ScreenChoices& out, std::string& problem) {
    problem.clear();
    if (path.empty()) {
        problem = NoSettingsFolder;
        return false;
    }
    SmallFile file = readSmallFile(path, MaxSettingsBytes);
    if (file.state != SmallFile::Read) {
        problem = unusable(path, file);
        return false;
    }
    if (utf16(file)) {
        problem = notUtf8(path);
        return false;
    }
    std::vector<std::string> bad;
    readChoices(file.text, out, bad);
    if (!bad.empty()) problem = "ignoring " + joined(bad) + " in " + path;
    return true;
}

unsigned differingKeys(const ScreenChoices& a, const ScreenChoices& b) {
    return (a.scale != b.scale ? ScaleKey : 0u) | (a.fullscreen != b.fullscreen ? FullscreenKey : 0u) |
           (a.mute != b.mute ? MuteKey : 0u) | (a.calm != b.calm ? CalmKey : 0u) |
           (a.barStays != b.barStays ? BarStaysKey : 0u) | (a.autopause != b.autopause ? AutopauseKey : 0u) |
           (a.volume != b.volume ? VolumeKey : 0u);
}

bool saveSettings(const std::string& path, const ScreenChoices& choices, std::string& problem, unsigned keys) {
    problem.clear();
    if (path.empty()) {
        problem = NoSettingsFolder;
        return false;
    }
    // Through a link to the file it names, as dotfile managers lay them.
    std::string target;
    if (!followLinks(path, target, problem)) return false;
    // The file as it is now, which another game may have changed since we
    // read it, and no other game's save between reading and replacing it.
    SaveLock lock(target);
    SmallFile file = readSmallFile(target, MaxSettingsBytes);
    if (file.state != SmallFile::Read && file.state != SmallFile::Missing) {
        problem = unusable(path, file);
        return false;
    }
    if (utf16(file)) {
        problem = notUtf8(path);
        return false;
    }
    std::string text = file.text;
    if (!writeChoices(text, choices, keys)) {
        problem = "cannot change settings " + path + " without disturbing its other lines";
        return false;
    }
    if (file.state == SmallFile::Read) {
        if (text == file.text) return true;
        if (!file.writable) {
            problem = "cannot keep the choice: settings " + path + " is read-only";
            return false;
        }
    }
    if (file.state == SmallFile::Missing && std::string(NewFileLineEnd) != "\n") {
        // Every line of a new file is ours: written in the system's own line ends.
        std::string ended;
        for (char c : text) ended += c == '\n' ? std::string(NewFileLineEnd) : std::string(1, c);
        text = ended;
    }
    return replaceFile(target, text, file.state == SmallFile::Read ? file.mode : NewFileMode, problem);
}

ChoiceKeeper::ChoiceKeeper(std::string path, Say say) : path_(std::move(path)), say_(std::move(say)) {}

void ChoiceKeeper::recall(ScreenChoices& choices) {
    std::string problem;
    loadSettings(path_, choices, problem);
    if (!problem.empty()) say(problem);
    known_ = choices;
}

void ChoiceKeeper::keep(const ScreenChoices& choices, unsigned named) {
    unsigned keys = differingKeys(known_, choices) | named;
    known_ = choices;
    std::string problem;
    if (keys != 0 && !saveSettings(path_, choices, problem, keys)) say(problem);
}

void ChoiceKeeper::say(const std::string& problem) {
    if (!said_.insert(problem).second) return;
    // A value or a path in the message is the file's or the system's text.
    std::string shown = printable(problem);
    if (say_)
        say_(shown);
    else
        std::fprintf(stderr, "Morvane: %s\n", shown.c_str());
}

}  // namespace platform
