/*
 * Finds, reads and replaces one small settings file through POSIX calls. followLinks first turns
 * the path into the real target. SaveLock on that target then covers the span from readSmallFile
 * to replaceFile, so the folder it locks must be the one replaceFile renames in. Failures come
 * back as a state or a problem text, except in SaveLock, which simply holds nothing.
 */
#include "platform/desktop/FileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/desktop/Settings.h"

namespace platform {

namespace {

// Our temporary files are the file's name, this, and six letters or digits.
constexpr char TemporaryMark[] = ".saving-";
// mkostemp wants its template to end in six X, so the template in replaceFile and the check in
// isOurTemporary both rest on this number.
constexpr std::size_t TemporaryLetters = 6;
// Older than this, no save of any game is still writing it.
constexpr std::time_t StaleSeconds = 60;

std::string systemError() { return std::strerror(errno); }

std::string linkText(const std::string& path) {
    std::string text(256, '\0');
    for (;;) {
        ssize_t n = readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return "";
        // readlink does not say when it cut the text short, so a result that fills the buffer is
        // read again at double size: a link of 256 bytes takes a second round with 512. Empty
        // means that readlink failed.
        if (static_cast<std::size_t>(n) < text.size()) return text.substr(0, static_cast<std::size_t>(n));
        text.resize(text.size() * 2);
    }
}

// With the base settings.ini, settings.ini.saving-Ab3xY9 matches and settings.ini.saving-old does
// not, as its tail has three characters.
bool isOurTemporary(const std::string& name, const std::string& base) {
    std::string prefix = base + TemporaryMark;
    if (name.size() != prefix.size() + TemporaryLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::time_t now = std::time(nullptr);
    while (dirent* e = readdir(d)) {
        struct stat st {};
        // Looks at the entry itself, never at what a link points to. A file 60 seconds old stays
        // and one of 61 goes; a failed removal is ignored, as a leftover does not stop the save.
        if (isOurTemporary(e->d_name, base) && fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && now - st.st_mtime > StaleSeconds)
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

bool makeFolder(const std::filesystem::path& dir, std::string& problem) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec) return true;
    // A link to a folder that is gone fails as "File exists": name the link.
    for (std::filesystem::path p = dir; p.has_relative_path(); p = p.parent_path()) {
        struct stat st {};
        // lstat finds the link while stat, which follows it, finds nothing: together they mark a
        // link whose end is missing. errno is read last because it must be the one stat left.
        if (lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(p.c_str(), &st) != 0 && errno == ENOENT) {
            problem = "cannot keep settings in " + dir.string() + ": " + p.string() + " is a link to " +
                      linkText(p.string()) + ", which does not exist";
            return false;
        }
    }
    problem = "cannot make " + dir.string() + ": " + ec.message();
    return false;
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        // write may take only part: of 10 bytes it may accept 4, and the next round sends the 6
        // left from offset 4. Empty text succeeds without a write.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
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

const char NoSettingsFolder[] = "no home directory to keep settings in";
const char NewFileLineEnd[] = "\n";

std::string settingsPlace() { return "$XDG_CONFIG_HOME/morvane/settings.ini (by default ~/.config/morvane/)"; }

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    SmallFile f;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as Missing; a file that exists but may not be opened is Failed, so
        // the two can be told apart.
        f.state = errno == ENOENT ? SmallFile::Missing : SmallFile::Failed;
        f.error = systemError();
        return f;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file judged is the one read even if the
    // name is replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        f.state = SmallFile::Failed;
        f.error = systemError();
    } else if (!S_ISREG(st.st_mode)) {
        f.state = SmallFile::NotPlain;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        f.state = SmallFile::TooLarge;
    } else {
        f.state = SmallFile::Read;
        f.mode = st.st_mode & 07777;
        // No write bit at all is the owner's word, which even root respects.
        f.writable = (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                f.state = SmallFile::Failed;
                f.error = systemError();
                break;
            }
            if (n == 0) break;
            f.text.append(buf, static_cast<std::size_t>(n));
            if (f.text.size() > limit) {  // it grew while we read it
                f.state = SmallFile::TooLarge;
                break;
            }
        }
    }
    close(fd);
    // A read that broke off may have gathered some text; dropping it means that text is filled
    // only in the Read state.
    if (f.state != SmallFile::Read) f.text.clear();
    return f;
}

bool followLinks(const std::string& path, std::string& target, std::string& problem) {
    target = path;
    // The limit ends a circle of links, such as a to b and back to a, with the ELOOP message
    // below.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A path that lstat cannot look at also ends the chain with success, which lets a save
        // create a missing end.
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link = linkText(target);
        if (link.empty()) {
            problem = "cannot read settings " + path + ": " + systemError();
            return false;
        }
        // A relative link is relative to the folder that holds it.
        target = link[0] == '/' ? link : (std::filesystem::path(target).parent_path() / link).string();
    }
    // The words reading the file through its links would give.
    problem = "cannot read settings " + path + ": " + std::strerror(ELOOP);
    return false;
}

SaveLock::SaveLock(const std::string& target) {
    std::filesystem::path file(target);
    std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder is locked rather than the file, because the rename puts a new file under the name
    // and a lock on the old one would no longer guard it.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // A blocking flock has no time limit, so this tries every 5 milliseconds until the deadline.
    // An error other than a held lock or an interruption gives up at once.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
            close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One is added so that descriptor 0 does not look like the null that means no lock: 0 is kept
    // as 1, and the destructor takes the one off again.
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);
}

SaveLock::~SaveLock() {
    // Closing the descriptor also releases the flock lock.
    if (handle_) close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_) - 1));
}

bool replaceFile(const std::string& target, const std::string& text, unsigned mode, std::string& problem) {
    std::filesystem::path file(target);
    std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!makeFolder(dir, problem)) return false;
    removeStaleTemporaries(dir.string(), file.filename().string());

    // The temporary lies beside the target because rename cannot cross file systems.
    std::string tmp = target + TemporaryMark + std::string(TemporaryLetters, 'X');
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot save settings in " + dir.string() + ": " + systemError();
        return false;
    }
    // mkostemp makes the file for its owner only, so the mode is set here. The sync must come
    // before the rename, or a crash could leave the new name on unwritten data.
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    if (!ok) problem = "cannot save settings " + target + ": " + systemError();
    // close can report a late write error. It runs in either case, but an earlier problem keeps
    // its message.
    if (close(fd) != 0 && ok) {
        ok = false;
        problem = "cannot save settings " + target + ": " + systemError();
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        problem = "cannot save settings " + target + ": " + systemError();
    }
    if (!ok) {
        unlink(tmp.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is synced, where the system allows it.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failure from here on does not fail the save.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

}  // namespace platform
