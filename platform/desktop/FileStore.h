#pragma once
// The few file-system calls the settings file needs, kept together so that
// another system can have its own.
#include <cstddef>
#include <string>

namespace platform {

struct SmallFile {
    enum State { Read, Missing, NotPlain, TooLarge, Failed };
    State state = Missing;
    std::string text;
    std::string error;  // why reading failed
};

// Reads a whole plain file of at most `limit` bytes. A pipe or device put in
// its place is refused without waiting on it.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace platform
