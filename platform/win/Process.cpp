#include "platform/Process.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>

#include "platform/win/Utf8.h"

namespace platform {
namespace {
// Whether the stream was given a place to go: a console, a file or a pipe.
bool hasStream(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}
}  // namespace

std::vector<std::string> startProcess(int argc, char** argv) {
    // Redirected streams are kept; the others go to the parent's console. The
    // shell has already shown its prompt, so the text comes after it.
    const bool out = hasStream(STD_OUTPUT_HANDLE), err = hasStream(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out) std::freopen("CONOUT$", "w", stdout);
        if (!err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
    int n = 0;
    std::vector<std::string> words;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 0; i < n; ++i) words.push_back(narrow(wide[i]));
        LocalFree(wide);
        return words;
    }
    return std::vector<std::string>(argv, argv + argc);
}

// packaging/morvane.rc; a program without it (a test) gets the system's default.
bool programHasIcon() { return true; }

}  // namespace platform
