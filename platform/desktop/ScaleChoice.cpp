/*
 * Turns the player's scale and volume texts into checked numbers, and a scale back into text.
 */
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
    if (strcasecmp(v, "fit") == 0) {
        out = ScreenChoices::FitScale;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    // strtol reports overflow only through errno, hence the reset above. It accepts leading blanks
    // and a plus sign; "2x" fails on the leftover x and empty text on end == v.
    if (errno != 0 || end == v || *end != '\0' || n < 1 || n > ScreenChoices::MaxScale) return false;
    out = static_cast<int>(n);
    return true;
}

bool parseVolume(const char* v, int& out) {
    int n = 0;
    if (!*v) return false;
    for (const char* c = v; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        n = n * 10 + (*c - '0');
        // Stops at the first digit past the limit, so a long text cannot keep n growing.
        if (n > ScreenChoices::MaxVolume) return false;
    }
    out = n;
    return true;
}

std::string scaleName(int scale) {
    if (scale == ScreenChoices::AutoScale) return "auto";
    if (scale == ScreenChoices::FitScale) return "fit";
    return std::to_string(scale);
}

}  // namespace platform
