#pragma once
// The scale and the volume a player may ask for, on the command line or in
// the settings file.
#include <string>

namespace platform {

// "auto" (ScreenChoices::AutoScale), "fit" (ScreenChoices::FitScale) or a
// whole number from 1 to ScreenChoices::MaxScale; false for anything else,
// `scale` untouched.
bool parseScale(const char* text, int& scale);

// The word parseScale reads back as `scale`.
std::string scaleName(int scale);

// A whole number from 0 to ScreenChoices::MaxVolume, digits only; false for
// anything else, `volume` untouched.
bool parseVolume(const char* text, int& volume);

}  // namespace platform
