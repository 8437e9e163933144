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

// Changes `text` so that it holds the values of `choices` that `keys` names:
// a value is replaced where it stands (a comment after it stays), a missing
// key is added to the end of its section, a missing section to the end of the
// text, in the text's own line endings; every other byte stays. False, with
// `text` untouched, when the result would not read back as meant.
bool writeChoices(std::string& text, const ScreenChoices& choices, unsigned keys);

}  // namespace platform
