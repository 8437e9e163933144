#pragma once
// The little the tests ask of the system, alike on Linux and Windows: the
// environment as the game's own code reads it, and fresh temporary folders.
// Text and paths are UTF-8.
#include <string>

void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);
// A new empty folder in the system's temporary folder, its name starting
// with `stem`; empty if none could be made.
std::string makeTempDir(const std::string& stem);
