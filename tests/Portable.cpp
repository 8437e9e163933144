/*
 * Wraps the environment and the temporary folder so that tests run the same on Windows and
 * elsewhere. On Windows names and values are converted between UTF-8 and wide text on the way in
 * and out. useSettingsHome changes the variables settingsEnvironment lists, so a test can save
 * those with getEnv first and put them back with setEnv or unsetEnv.
 */
#include "tests/Portable.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/win/Utf8.h"
#endif

std::optional<std::string> getEnv(const char* name) {
#ifdef _WIN32
    std::wstring n = platform::widen(name);
    // The first call returns the size with the terminator, the second the length without it: 4,
    // then 3 for "abc". A variable set to nothing gives 1, then 0, and so stays apart from an
    // unset one.
    DWORD size = GetEnvironmentVariableW(n.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(n.c_str(), value.data(), size));
    return platform::narrow(value);
#else
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
#endif
}

void setEnv(const char* name, const std::string& value) {
#ifdef _WIN32
    // The system's copy, which the game and SDL read, and the C library's.
    std::wstring n = platform::widen(name), v = platform::widen(value);
    SetEnvironmentVariableW(n.c_str(), v.c_str());
    _wputenv_s(n.c_str(), v.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void unsetEnv(const char* name) {
#ifdef _WIN32
    std::wstring n = platform::widen(name);
    SetEnvironmentVariableW(n.c_str(), nullptr);
    _wputenv_s(n.c_str(), L"");
#else
    unsetenv(name);
#endif
}

std::string makeTempDir(const std::string& stem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return "";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / fs::u8path(stem + "-" + std::to_string(random()));
        // False without an error means the name is taken, so another number is tried.
        if (fs::create_directory(p, ec)) return p.u8string();
    }
    return "";
}

std::vector<const char*> settingsEnvironment() {
#ifdef _WIN32
    return {"APPDATA"};
#else
    return {"HOME", "XDG_CONFIG_HOME"};
#endif
}

void useSettingsHome(const std::string& dir) {
#ifdef _WIN32
    setEnv("APPDATA", dir);
#else
    setEnv("XDG_CONFIG_HOME", dir);
    setEnv("HOME", dir + "/home");
#endif
}
