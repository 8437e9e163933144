#pragma once
// The scale a player may ask for, on the command line or in the settings file.
#include <string>

namespace platform {

// "auto" (ScreenChoices::AutoScale), "fit" (ScreenChoices::FitScale) or a
// whole number from 1 to ScreenChoices::MaxScale; false for anything else,
// `scale` untouched.
bool parseScale(const char* text, int& scale);

// The word parseScale reads back as `scale`.
std::string scaleName(int scale);

}  // namespace platform
