#include "platform/desktop/ScaleChoice.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

#include "platform/desktop/Settings.h"

namespace platform {

bool parseScale(const char* v, int& out) {
    if (strcasecmp(v, "auto") == 0) {
        out = ScreenChoices::AutoScale;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    if (errno != 0 || end == v || *end != '\0' || n < 1 || n > ScreenChoices::MaxScale) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace platform
