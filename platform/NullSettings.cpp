// Settings that are never kept, for a build with no settings file (the page:
// the page itself scales the field, and each visit starts with the sound on).
// Nothing is read, nothing is written.
#include <utility>

#include "platform/desktop/Settings.h"

namespace platform {

std::string settingsPath() { return {}; }

bool loadSettings(const std::string&, ScreenChoices&, std::string&) { return true; }

bool saveSettings(const std::string&, const ScreenChoices&, std::string&, unsigned) { return true; }

ChoiceKeeper::ChoiceKeeper(std::string path, Say say) : path_(std::move(path)), say_(std::move(say)) {}

void ChoiceKeeper::recall(ScreenChoices&) {}

void ChoiceKeeper::keep(const ScreenChoices&, unsigned) {}

}  // namespace platform
