#pragma once
// The few file-system calls the settings file needs, and where it lives
// (settingsPath, Settings.h), kept together so that another system can have
// its own: FileStore.cpp here, platform/win/FileStore.cpp on Windows. Paths
// are UTF-8.
#include <cstddef>
#include <string>

namespace platform {

struct SmallFile {
    enum State { Read, Missing, NotPlain, TooLarge, Failed };
    State state = Missing;
    std::string text;
    std::string error;      // why reading failed
    unsigned mode = 0;      // permission bits
    bool writable = false;  // by us, and its owner has not made it read-only
};

// Why there is no settings path (settingsPath gave none), in the words of
// this system.
extern const char NoSettingsFolder[];

// The line end of a file the game makes itself: the system's own.
extern const char NewFileLineEnd[];

// Reads a whole plain file of at most `limit` bytes. A pipe or device put in
// its place is refused without waiting on it.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

// Where a chain of symbolic links at `path` ends (`path` itself when it is no
// link), so that a save writes through a link instead of replacing it. The
// end need not exist yet.
bool followLinks(const std::string& path, std::string& target, std::string& problem);

// Replaces the file `target` with `text`, with permission bits `mode`: a new
// file beside it, synced, renamed over it, then the folder synced, so that
// there is always the old file or the new one, never half of one. Makes the
// folder if need be, and first removes the temporary files that a save
// killed halfway left there a while ago.
bool replaceFile(const std::string& target, const std::string& text, unsigned mode, std::string& problem);

// Held by a save from reading the file to replacing it, so that games that
// save at the same moment each find the other's change: a lock on the folder
// on Linux (flock), a named mutex on Windows, which leave no file behind.
// Waits a second at most; a lock that cannot be had then (a folder that
// cannot be made, a game stuck halfway) lets the save go on without it.
class SaveLock {
public:
    explicit SaveLock(const std::string& target);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    void* handle_ = nullptr;  // the folder's descriptor (+1) or the mutex
};

}  // namespace platform
