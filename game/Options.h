#pragma once
// The command line and the remembered choices it may override.
#include "platform/desktop/Settings.h"

// Reads the command line, then the screen and sound choices `keeper`
// remembers (over --default-scale's scale), lays the command line's over them and remembers what an option
// changed, and only that. Returns -1 to go on, or the exit code: 0 after --help or --version, 2 after an option it does
// not know or a bad value. Nothing is read or written before the command line is known to be good.
int ReadStartupChoices(int argc, char** argv, platform::ChoiceKeeper& keeper, platform::ScreenChoices& choices);
