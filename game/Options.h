#pragma once
// The command line and the remembered choices it may override.
#include "../platform/Settings.h"

// Reads the remembered screen and sound choices, lays the command line's over
// them and remembers the result. Returns -1 to go on, or the exit code: 0
// after --help, 2 after an option it does not know or a bad value.
int ReadStartupChoices(int argc, char** argv, platform::ScreenChoices& choices);

// The lines of --help that list these options and keys.
extern const char* const ScreenOptionsHelp;
