#pragma once
// Outside text (a settings value, a path, a word of the command line) as a
// message may quote it to a terminal.
#include <string>

namespace platform {

// `text` with every control character (C0, DEL, C1) and every byte that is
// not part of valid UTF-8 written as \xHH, so that quoting it can neither
// move the cursor, set a title nor clear a screen; printable UTF-8 stays.
std::string printable(const std::string& text);

}  // namespace platform
