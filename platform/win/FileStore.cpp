// The settings file on Windows: %APPDATA%\Morvane\settings.ini, every path
// in UTF-8 and handed to the system in UTF-16, so that a user folder outside
// the ANSI code page works.
#include "platform/desktop/FileStore.h"

#include <windows.h>

#include <chrono>
#include <cwctype>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "platform/desktop/Settings.h"
#include "platform/win/Utf8.h"

namespace platform {

namespace {

// Our temporary files are the file's name, this, and six letters or digits.
constexpr wchar_t TemporaryMark[] = L".saving-";
constexpr std::size_t TemporaryLetters = 6;
// Older than this, no save of any game is still writing it (in units of 100 ns).
constexpr unsigned long long StaleTicks = 60ull * 10000000ull;
// Windows will not rename over a file another program holds open (a virus
// scanner or an editor): the save tries again for this long before it gives up.
constexpr auto HeldRetryFor = std::chrono::milliseconds(1000);
constexpr auto HeldRetryStep = std::chrono::milliseconds(50);

std::string systemError(DWORD code = GetLastError()) {
    wchar_t* text = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    LocalFree(text);
    // One line, ending as strerror's words do.
    while (!words.empty() && (std::iswspace(words.back()) || words.back() == L'.')) words.pop_back();
    return narrow(words);
}

bool held(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_USER_MAPPED_FILE;
}

unsigned long long ticks(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool isOurTemporary(const std::wstring& name, const std::wstring& base) {
    std::wstring prefix = base + TemporaryMark;
    if (name.size() != prefix.size() + TemporaryLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        wchar_t c = name[i];
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) return false;
    }
    return true;
}

void removeStaleTemporaries(const std::wstring& dir, const std::wstring& base) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"\\" + base + TemporaryMark + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isOurTemporary(found.cFileName, base) &&
            ticks(now) > ticks(found.ftLastWriteTime) + StaleTicks)
            DeleteFileW((dir + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

bool writeAll(HANDLE h, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        DWORD n = 0;
        if (!WriteFile(h, text.data() + done, static_cast<DWORD>(text.size() - done), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside `target` that no one else has: its name, or empty.
std::wstring newTemporary(const std::wstring& target, HANDLE& h) {
    static std::mt19937 random{std::random_device{}()};
    const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = target + TemporaryMark;
        for (std::size_t i = 0; i < TemporaryLetters; ++i) name += letters[random() % 62];
        h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return name;
        if (GetLastError() != ERROR_FILE_EXISTS) return L"";
    }
    return L"";
}

}  // namespace

std::string settingsPath() {
    DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    std::wstring appData(n, L'\0');
    if (n == 0 || GetEnvironmentVariableW(L"APPDATA", appData.data(), n) != n - 1) return "";
    appData.resize(n - 1);
    // Only a whole path counts (C:\... or \\server\...), as on Linux only one from the root.
    const bool drive = appData.size() >= 3 && appData[1] == L':' && (appData[2] == L'\\' || appData[2] == L'/');
    const bool share = appData.size() >= 3 && appData[0] == L'\\' && appData[1] == L'\\';
    if (!drive && !share) return "";
    while (appData.back() == L'\\' || appData.back() == L'/') appData.pop_back();
    return narrow(appData) + "\\Morvane\\settings.ini";
}

const char NoSettingsFolder[] = "%APPDATA% names no folder to keep settings in";
const char NewFileLineEnd[] = "\r\n";

std::string settingsPlace() { return "%APPDATA%\\Morvane\\settings.ini"; }

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    SmallFile f;
    const std::wstring w = widen(path);
    DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        f.state = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? SmallFile::Missing : SmallFile::Failed;
        f.error = systemError(code);
        return f;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        f.state = SmallFile::NotPlain;
        return f;
    }
    HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        f.state = SmallFile::Failed;
        f.error = systemError();
        return f;
    }
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK) {
        f.state = SmallFile::NotPlain;  // a device or a pipe in its place: never waited on
    } else if (!GetFileSizeEx(h, &size)) {
        f.state = SmallFile::Failed;
        f.error = systemError();
    } else if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        f.state = SmallFile::TooLarge;
    } else {
        f.state = SmallFile::Read;
        // No permission bits here; the read-only attribute is the owner's word.
        f.writable = !(attributes & FILE_ATTRIBUTE_READONLY);
        char buf[4096];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
                f.state = SmallFile::Failed;
                f.error = systemError();
                break;
            }
            if (n == 0) break;
            f.text.append(buf, n);
            if (f.text.size() > limit) {  // it grew while we read it
                f.state = SmallFile::TooLarge;
                break;
            }
        }
    }
    CloseHandle(h);
    if (f.state != SmallFile::Read) f.text.clear();
    return f;
}

// Links on Windows are rarer (making one takes the developer mode); one that
// exists is followed to the file it ends at. One to a file not made yet is
// replaced by the file.
bool followLinks(const std::string& path, std::string& target, std::string&) {
    target = path;
    const std::wstring w = widen(path);
    DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    std::wstring end(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, end.data(), static_cast<DWORD>(end.size()), FILE_NAME_NORMALIZED);
    if (n >= end.size()) {
        end.resize(n);
        n = GetFinalPathNameByHandleW(h, end.data(), static_cast<DWORD>(end.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= end.size()) return true;
    end.resize(n);
    // \\?\C:\... and \\?\UNC\server\... as a person writes them.
    if (end.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        end = L"\\\\" + end.substr(8);
    else if (end.compare(0, 4, L"\\\\?\\") == 0)
        end = end.substr(4);
    target = narrow(end);
    return true;
}

// A mutex of the session named after the file (its path folded to one case,
// as the file system folds it), since a lock on the file itself would stop
// the rename that replaces it.
SaveLock::SaveLock(const std::string& target) {
    std::wstring path = std::filesystem::u8path(target).wstring();
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    unsigned long long hash = 1469598103934665603ull;  // FNV-1a
    for (wchar_t c : path) {
        hash ^= static_cast<unsigned long long>(c);
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Local\\Morvane-settings-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 15];
    HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!m) return;
    DWORD got = WaitForSingleObject(m, 1000);
    // A game that died holding it leaves it abandoned: ours now, all the same.
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
        CloseHandle(m);
        return;
    }
    handle_ = m;
}

SaveLock::~SaveLock() {
    if (!handle_) return;
    ReleaseMutex(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
}

// `mode` has no meaning here: a new file takes its folder's permissions,
// which under AppData are the player's own.
bool replaceFile(const std::string& target, const std::string& text, unsigned, std::string& problem) {
    namespace fs = std::filesystem;
    const fs::path file = fs::u8path(target);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(L".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        problem = "cannot make " + dir.u8string() + ": " + ec.message();
        return false;
    }
    removeStaleTemporaries(dir.wstring(), file.filename().wstring());

    HANDLE h = INVALID_HANDLE_VALUE;
    const std::wstring tmp = newTemporary(file.wstring(), h);
    if (tmp.empty()) {
        problem = "cannot save settings in " + dir.u8string() + ": " + systemError();
        return false;
    }
    bool ok = writeAll(h, text) && FlushFileBuffers(h);
    if (!ok) problem = "cannot save settings " + target + ": " + systemError();
    CloseHandle(h);
    // The new file in the old one's place at once: a reader sees one or the other.
    const auto giveUp = std::chrono::steady_clock::now() + HeldRetryFor;
    while (ok && !MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD code = GetLastError();
        if (!held(code) || std::chrono::steady_clock::now() >= giveUp) {
            ok = false;
            problem = "cannot save settings " + target + ": " + systemError(code);
            break;
        }
        std::this_thread::sleep_for(HeldRetryStep);
    }
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

}  // namespace platform
