#pragma once
// The little the tests ask of the system, alike on Linux and Windows: the
// environment as the game's own code reads it, and fresh temporary folders.
// Text and paths are UTF-8.
#include <optional>
#include <string>
#include <vector>

std::optional<std::string> getEnv(const char* name);
void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);

// The variables the settings path is made from: XDG_CONFIG_HOME and HOME, or
// on Windows APPDATA.
std::vector<const char*> settingsEnvironment();
// Points the settings path into `dir`: its config home (and home), or on
// Windows its AppData.
void useSettingsHome(const std::string& dir);
// A new empty folder in the system's temporary folder, its name starting
// with `stem`; empty if none could be made.
std::string makeTempDir(const std::string& stem);
