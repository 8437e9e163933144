#pragma once
// What the process has from the system before the game starts: its standard
// streams and its command line.
#include <string>
#include <vector>

namespace platform {

// Readies the standard streams and returns the command line as UTF-8 words,
// the program's name first. On Windows the game is a windowed program, which
// has no console of its own: its output goes to the console it was started
// from, if any, so --help and --version are seen where they were typed; and
// the words are read as the system holds them, whatever the code page.
std::vector<std::string> startProcess(int argc, char** argv);

// Whether the program file carries the game's icon for its windows at every
// size the system asks for (on Windows, as resource 1); else the window gets
// the game's own 32 x 32 icon.
bool programHasIcon();

}  // namespace platform
