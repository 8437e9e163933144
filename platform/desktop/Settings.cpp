/*
 * Keeps the player's scale, fullscreen and mute choices in a small INI file. Loading fills a copy
 * and hands it over only when the whole file has parsed, so a damaged file changes nothing. Saving
 * writes a temporary file and renames it over the old one. Both report failure through `problem`,
 * and both take an empty path to mean that there is nowhere to keep settings.
 */
#include "platform/desktop/Settings.h"

#include <fcntl.h>
#include <ini.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/desktop/ScaleChoice.h"

namespace platform {

namespace {

// Far more than the few lines we write; anything bigger is not ours.
constexpr off_t MaxSettingsBytes = 16 * 1024;

// Case does not matter, and `out` is left alone when the word is unknown. The comma in the returns
// first assigns the flag, then returns true for "understood".
bool parseFlag(const char* v, bool& out) {
    for (const char* t : {"1", "true", "yes", "on"})
        if (strcasecmp(v, t) == 0) return out = true, true;
    for (const char* f : {"0", "false", "no", "off"})
        if (strcasecmp(v, f) == 0) return out = false, true;
    return false;
}

struct Reading {
    ScreenChoices choices;
    std::string badKey;
};

// Unknown sections and keys are passed over, so that an older game can read
// a newer file; a known key with a value out of bounds spoils the file.
int onValue(void* user, const char* section, const char* name, const char* value) {
    auto* r = static_cast<Reading*>(user);
    bool ok = true;
    if (strcasecmp(section, "screen") == 0 && strcasecmp(name, "scale") == 0) {
        ok = parseScale(value, r->choices.scale);
    } else if (strcasecmp(section, "screen") == 0 && strcasecmp(name, "fullscreen") == 0) {
        ok = parseFlag(value, r->choices.fullscreen);
    } else if (strcasecmp(section, "sound") == 0 && strcasecmp(name, "mute") == 0) {
        ok = parseFlag(value, r->choices.mute);
    }
    // Only the first bad entry is kept, to go with the line number ini_parse_file returns, which
    // is that of the first error.
    if (!ok && r->badKey.empty()) r->badKey = std::string(name) + " = " + value;
    return ok ? 1 : 0;
}

std::string systemError() { return std::strerror(errno); }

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
    if (path.empty()) {
        problem = "no home directory to keep settings in";
        return false;
    }
    // Non-blocking, so that a pipe or device put in its place cannot hang the start.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = (errno == ENOENT ? "no settings yet in " : "cannot read settings ") + path +
                  (errno == ENOENT ? "" : ": " + systemError());
        return false;
    }
    struct stat st {};
    // The open descriptor is checked, not the path, so the answer holds for the very file that is
    // read below, even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxSettingsBytes) {
        close(fd);
        problem = "ignoring settings " + path + ": not a small plain file";
        return false;
    }
    // Once this succeeds, `f` owns the descriptor and fclose closes both; if it fails, `fd` must
    // still be closed by hand.
    std::FILE* f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        problem = "cannot read settings " + path + ": " + systemError();
        return false;
    }
    Reading r;
    // Starting from the caller's values keeps those the file does not mention: a file with only
    // "mute = true" leaves scale and fullscreen as they were.
    r.choices = out;
    int line = ini_parse_file(f, onValue, &r);
    std::fclose(f);
    if (line != 0) {
        problem = "ignoring damaged settings " + path + " (line " + std::to_string(line) + ")";
        if (!r.badKey.empty()) problem += ": " + r.badKey;
        return false;
    }
    out = r.choices;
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
    // The temporary file sits in the same folder because rename cannot cross file systems.
    // mkostemp writes the name it picked into `tmp`, which rename and unlink use later.
    std::string tmp = path + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot save settings in " + dir.string() + ": " + systemError();
        return false;
    }
    std::string scale = scaleName(c.scale);
    std::string text = "# Morvane remembers the window and sound choices here.\n[screen]\nscale = " + scale +
                       "\nfullscreen = " + (c.fullscreen ? "true" : "false") +
                       "\n\n[sound]\nmute = " + (c.mute ? "true" : "false") + "\n";
    bool ok = true;
    // write may take only part of the text: if 100 of 120 bytes went out, the next round sends 20
    // from offset 100. An interrupted call is tried again; any other error ends the loop.
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so that a crash cannot leave the settings name on a file whose
    // contents never reached the disk.
    ok = ok && fsync(fd) == 0;
    // The message is built before close, which could overwrite errno.
    if (!ok) problem = "cannot save settings " + path + ": " + systemError();
    if (close(fd) != 0 && ok) {
        ok = false;
        problem = "cannot save settings " + path + ": " + systemError();
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        problem = "cannot save settings " + path + ": " + systemError();
    }
    // After any failure the temporary file goes, and the earlier settings file, if there was one,
    // is still in place.
    if (!ok) unlink(tmp.c_str());
    return ok;
}

// A failed save is only printed, so the choice still holds for the running game.
void rememberChoices(const ScreenChoices& choices) {
    std::string problem;
    if (!saveSettings(settingsPath(), choices, problem)) std::fprintf(stderr, "Morvane: %s\n", problem.c_str());
}

}  // namespace platform
