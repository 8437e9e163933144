#include "platform/desktop/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    SmallFile f;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        f.state = errno == ENOENT ? SmallFile::Missing : SmallFile::Failed;
        f.error = std::strerror(errno);
        return f;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        f.state = SmallFile::Failed;
        f.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        f.state = SmallFile::NotPlain;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        f.state = SmallFile::TooLarge;
    } else {
        f.state = SmallFile::Read;
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                f.state = SmallFile::Failed;
                f.error = std::strerror(errno);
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
    if (f.state != SmallFile::Read) f.text.clear();
    return f;
}

}  // namespace platform
