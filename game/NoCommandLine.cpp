// The start-up choices of a build with no command line (the page): it starts
// with the defaults. Standing in for game/CommandLine.cpp also keeps C++
// streams, and the locales they bring, out of the page's download.
#include "game/Options.h"

int ReadStartupChoices(int, char**, platform::ChoiceKeeper&, platform::ScreenChoices&) { return -1; }
