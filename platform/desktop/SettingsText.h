#pragma once
// The settings file as text: our three values read out of a file a person may
// have written by hand, and changed in place without touching anything else.
#include <string>
#include <vector>

#include "platform/desktop/Settings.h"

namespace platform {

// Takes each of our values that `text` holds well into `out`; each one it
// holds badly is left alone and named in `bad` as "key = value".
void readChoices(const std::string& text, ScreenChoices& out, std::vector<std::string>& bad);

}  // namespace platform
