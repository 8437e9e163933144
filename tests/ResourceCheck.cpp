// The Windows game's resources as Explorer and the loader read them: the icon
// at every size of the desktop icons, the project's version, and a manifest
// that makes the window per-monitor DPI aware.
//   morvane_resource_check GAME.exe VERSION
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string resourceText(HMODULE m, LPCWSTR type) {
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), type);
    HGLOBAL g = r ? LoadResource(m, r) : nullptr;
    const char* p = g ? static_cast<const char*>(LockResource(g)) : nullptr;
    return p ? std::string(p, SizeofResource(m, r)) : std::string();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME.exe VERSION\n", argv[0]);
        return 2;
    }
    const char* exe = argv[1];
    const std::string version = argv[2];
    HMODULE m = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!m) {
        std::fprintf(stderr, "cannot open %s\n", exe);
        return 1;
    }

    // The icon group: one 32-bit image for each size of assets/icons/.
    const std::set<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    std::string group = resourceText(m, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    std::set<int> found;
    bool allDeep = group.size() >= 6;
    const int count = group.size() >= 6 ? static_cast<unsigned char>(group[4]) : 0;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
        const unsigned char* e = reinterpret_cast<const unsigned char*>(group.data()) + 6 + 14 * i;
        found.insert(e[0] == 0 ? 256 : e[0]);
        allDeep = allDeep && (e[6] | e[7] << 8) == 32;
    }
    check(found == sizes,
          "icon 1 holds 16, 24, 32, 48, 64, 128 and 256 pixels (" + std::to_string(found.size()) + " sizes)");
    check(allDeep, "every icon image has 32 bits a pixel");
    for (int n : sizes) {
        HICON icon = static_cast<HICON>(LoadImageW(m, MAKEINTRESOURCEW(1), IMAGE_ICON, n, n, 0));
        ICONINFO info{};
        BITMAP bm{};
        bool ok = icon && GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof bm, &bm) && bm.bmWidth == n &&
                  bm.bmHeight == n;
        check(ok, "the system loads the icon at " + std::to_string(n) + " pixels");
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (icon) DestroyIcon(icon);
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
