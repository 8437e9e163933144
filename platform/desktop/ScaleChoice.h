#pragma once
// The scale a player may ask for, on the command line or in the settings file.

namespace platform {

// "auto" (ScreenChoices::AutoScale) or a whole number from 1 to
// ScreenChoices::MaxScale; false for anything else, `scale` untouched.
bool parseScale(const char* text, int& scale);

}  // namespace platform
