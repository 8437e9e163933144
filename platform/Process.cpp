#include "platform/Process.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// A standard stream the game was started without is opened on /dev/null, as
// daemons do: else the first pipe or the display's connection takes its
// number, and every message would be written into it.
std::vector<std::string> startProcess(int argc, char** argv) {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) {
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) close(opened);
        }
    return std::vector<std::string>(argv, argv + argc);
}

bool programHasIcon() { return false; }

}  // namespace platform
