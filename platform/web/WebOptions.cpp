// A page has no command line and keeps no choices: it starts with the
// defaults. Standing in for the desktop's command line also keeps C++
// streams, and the locales they bring, out of the page's download.
#include "game/Options.h"

int ReadStartupChoices(int, char**, platform::ChoiceKeeper&, platform::ScreenChoices&) { return -1; }
