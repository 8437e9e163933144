// The Windows game's resources as Explorer and the loader read them: the
// icon, whose 32-pixel image is the window icon MAINICON itself and whose
// larger ones are MAINICON enlarged by whole numbers, the project's version,
// and a manifest that makes the window per-monitor DPI aware.
//   morvane_resource_check GAME.exe VERSION MAINICON.ico
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Icon.h"

namespace {
int failures = 0;

// A failure is counted and printed but does not stop the run, so one run reports every fault; the
// count decides the exit code.
void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string resourceText(HMODULE m, LPCWSTR type, int id = 1) {
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), type);
    HGLOBAL g = r ? LoadResource(m, r) : nullptr;
    const char* p = g ? static_cast<const char*>(LockResource(g)) : nullptr;
    return p ? std::string(p, SizeofResource(m, r)) : std::string();
}

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bitmap's pixels as 32-bit BGRA words, top row first.
std::vector<std::uint32_t> pixels(HBITMAP bitmap, int n) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n) * n);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = n;
    bi.bmiHeader.biHeight = -n;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, n, out.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != n) out.clear();
    return out;
}

// Where the icon the system loads at n pixels differs from MAINICON
// enlarged n / 32 times: its clear pixels, and the colour of the others.
std::string unlikeMainicon(HICON icon, int n, const platform::DecodedIcon& base) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return "not loaded";
    std::vector<std::uint32_t> colour = pixels(info.hbmColor, n), mask = pixels(info.hbmMask, n);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (colour.empty() || mask.empty()) return "no pixels";
    const int k = n / base.width;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * n + x;
            const std::uint32_t want = base.argb[static_cast<std::size_t>(y / k) * base.width + x / k];
            const bool clear = (mask[i] & 0xffffff) != 0, wantClear = (want >> 24) == 0;
            if (clear != wantClear || (!clear && (colour[i] & 0xffffff) != (want & 0xffffff))) {
                char at[96];
                std::snprintf(at, sizeof at, "pixel (%d, %d) is %06x%s, MAINICON's %06x%s", x, y, colour[i] & 0xffffff,
                              clear ? " clear" : "", want & 0xffffff, wantClear ? " clear" : "");
                return at;
            }
        }
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GAME.exe VERSION MAINICON.ico\n", argv[0]);
        return 2;
    }
    const char* exe = argv[1];
    const std::string version = argv[2];
    const std::string mainicon = fileText(argv[3]);
    platform::DecodedIcon base;
    try {
        base = platform::decodeIcon(reinterpret_cast<const std::uint8_t*>(mainicon.data()), mainicon.size());
    } catch (...) {
        std::fprintf(stderr, "%s: not an icon\n", argv[3]);
        return 2;
    }
    HMODULE m = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!m) {
        std::fprintf(stderr, "cannot open %s\n", exe);
        return 1;
    }

    // The icon group: MAINICON's own image at 32 pixels, as the window icon
    // file has it (16 colours), and its enlargements in 32 bits a pixel.
    const std::set<int> sizes = {32, 64, 128, 256};
    std::string group = resourceText(m, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    std::set<int> found;
    bool deep = group.size() >= 6;
    std::string own32;
    const int count = group.size() >= 6 ? static_cast<unsigned char>(group[4]) : 0;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
        const unsigned char* e = reinterpret_cast<const unsigned char*>(group.data()) + 6 + 14 * i;
        const int n = e[0] == 0 ? 256 : e[0], bits = e[6] | e[7] << 8, id = e[12] | e[13] << 8;
        found.insert(n);
        if (n == 32)
            own32 = resourceText(m, MAKEINTRESOURCEW(3), id);  // RT_ICON
        else
            deep = deep && bits == 32;
    }
    check(found == sizes, "icon 1 holds 32, 64, 128 and 256 pixels (" + std::to_string(found.size()) + " sizes)");
    check(deep, "every enlargement has 32 bits a pixel");
    // Where MAINICON.ico keeps its one image (its directory entry's offset).
    std::uint32_t at = 0;
    for (int b = 3; b >= 0 && mainicon.size() >= 22; --b) at = at << 8 | static_cast<unsigned char>(mainicon[18 + b]);
    check(!own32.empty() && at < mainicon.size() && mainicon.compare(at, std::string::npos, own32) == 0,
          "the 32-pixel image is MAINICON's, byte for byte");
    for (int n : sizes) {
        HICON icon = static_cast<HICON>(LoadImageW(m, MAKEINTRESOURCEW(1), IMAGE_ICON, n, n, 0));
        const std::string why = unlikeMainicon(icon, n, base);
        if (icon) DestroyIcon(icon);
        check(why.empty(), "the system loads the icon at " + std::to_string(n) + " pixels as MAINICON x " +
                               std::to_string(n / 32) + (why.empty() ? "" : ": " + why));
    }

    // The version, in numbers and in words.
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(exe, &ignored);
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    bool ok = size && GetFileVersionInfoA(exe, 0, size, data.data()) &&
              VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len) && fixed;
    std::string numbers = ok ? std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(fixed->dwFileVersionLS))
                             : "none";
    check(numbers == version, "file version " + numbers + " is " + version);
    const char* words = nullptr;
    ok = ok &&
         VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion",
                        reinterpret_cast<void**>(const_cast<char**>(&words)), &len) &&
         words;
    check(ok && version == words, std::string("product version ") + (ok ? words : "none") + " is " + version);
    ok = VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\FileDescription",
                        reinterpret_cast<void**>(const_cast<char**>(&words)), &len) &&
         words;
    check(ok && std::strcmp(words, "Morvane") == 0, "the description Task Manager shows is Morvane");

    // The manifest the loader reads for an exe.
    std::string manifest = resourceText(m, MAKEINTRESOURCEW(24));  // RT_MANIFEST
    check(manifest.find(">PerMonitorV2") != std::string::npos, "the manifest asks for per-monitor DPI awareness v2");
    check(manifest.find("longPathAware") != std::string::npos &&
              manifest.find(">true</longPathAware>") != std::string::npos,
          "the manifest declares the game aware of long paths");
    FreeLibrary(m);
    return failures ? 1 : 0;
}
