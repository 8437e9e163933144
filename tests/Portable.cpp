#include "tests/Portable.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/win/Utf8.h"
#endif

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
        if (fs::create_directory(p, ec)) return p.u8string();
    }
    return "";
}
