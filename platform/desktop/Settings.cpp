#include "platform/desktop/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/desktop/FileStore.h"
#include "platform/desktop/SettingsText.h"

namespace platform {

namespace {

// Far more than the few lines we write, so that a file of the player's own
// comments is welcome; only a device or a huge file is refused.
constexpr std::size_t MaxSettingsBytes = 1 << 20;

std::string systemError() { return std::strerror(errno); }

std::string joined(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& w : words) all += (all.empty() ? "" : ", ") + w;
    return all;
}

}  // namespace

std::string settingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative base is to be ignored, as if it were not set.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/morvane/settings.ini";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/morvane/settings.ini";
    return "";
}

bool loadSettings(const std::string& path, ScreenChoices& out, std::string& problem) {
    problem.clear();
    if (path.empty()) {
        problem = "no home directory to keep settings in";
        return false;
    }
    SmallFile file = readSmallFile(path, MaxSettingsBytes);
    switch (file.state) {
        case SmallFile::Read:
            break;
        case SmallFile::Missing:
            return false;
        case SmallFile::NotPlain:
            problem = "cannot use settings " + path + ": not a plain file";
            return false;
        case SmallFile::TooLarge:
            problem = "cannot use settings " + path + ": larger than 1 MiB";
            return false;
        case SmallFile::Failed:
            problem = "cannot read settings " + path + ": " + file.error;
            return false;
    }
    std::vector<std::string> bad;
    readChoices(file.text, out, bad);
    if (!bad.empty()) problem = "ignoring " + joined(bad) + " in " + path;
    return true;
}

bool saveSettings(const std::string& path, const ScreenChoices& c, std::string& problem) {
    if (path.empty()) {
        problem = "no home directory to keep settings in";
        return false;
    }
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        problem = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    std::string tmp = path + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot save settings in " + dir.string() + ": " + systemError();
        return false;
    }
    std::string scale = c.scale == ScreenChoices::AutoScale ? "auto" : std::to_string(c.scale);
    std::string text = "# Morvane remembers the window and sound choices here.\n[screen]\nscale = " + scale +
                       "\nfullscreen = " + (c.fullscreen ? "true" : "false") +
                       "\n\n[sound]\nmute = " + (c.mute ? "true" : "false") + "\n";
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    if (!ok) problem = "cannot save settings " + path + ": " + systemError();
    if (close(fd) != 0 && ok) {
        ok = false;
        problem = "cannot save settings " + path + ": " + systemError();
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        problem = "cannot save settings " + path + ": " + systemError();
    }
    if (!ok) unlink(tmp.c_str());
    return ok;
}

ChoiceKeeper::ChoiceKeeper(std::string path, Say say) : path_(std::move(path)), say_(std::move(say)) {}

bool ChoiceKeeper::recall(ScreenChoices& choices) {
    std::string problem;
    bool read = loadSettings(path_, choices, problem);
    if (!problem.empty()) say(problem);
    return read;
}

void ChoiceKeeper::keep(const ScreenChoices& choices) {
    std::string problem;
    if (!saveSettings(path_, choices, problem)) say(problem);
}

void ChoiceKeeper::say(const std::string& problem) {
    if (say_)
        say_(problem);
    else
        std::fprintf(stderr, "Morvane: %s\n", problem.c_str());
}

}  // namespace platform
