#include "platform/desktop/SettingsText.h"

#include <strings.h>

// Bytes as they are, no wide characters; Debian's header carries SimpleIni's
// code only when asked for it, and this is the one file that asks.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "platform/desktop/ScaleChoice.h"

namespace platform {

namespace {

struct Key {
    const char* section;
    const char* name;
};
constexpr Key ScaleKey{"screen", "scale"};
constexpr Key FullscreenKey{"screen", "fullscreen"};
constexpr Key MuteKey{"sound", "mute"};

// A value may carry a comment after it, as people write them in INI files:
// "2 # my pick" is the value 2.
std::string withoutComment(const char* value) {
    std::string v = value;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if ((v[i] == '#' || v[i] == ';') && (i == 0 || v[i - 1] == ' ' || v[i - 1] == '\t')) {
            v.resize(i);
            break;
        }
    }
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    return v;
}

bool parseFlag(const std::string& v, bool& out) {
    for (const char* t : {"1", "true", "yes", "on"})
        if (strcasecmp(v.c_str(), t) == 0) return out = true, true;
    for (const char* f : {"0", "false", "no", "off"})
        if (strcasecmp(v.c_str(), f) == 0) return out = false, true;
    return false;
}

// A bad value is named in one line of a sensible length.
std::string named(const Key& key, const char* value) {
    std::string v = value;
    if (v.size() > 40) v = v.substr(0, 40) + "...";
    return std::string(key.name) + " = " + v;
}

}  // namespace

void readChoices(const std::string& text, ScreenChoices& out, std::vector<std::string>& bad) {
    CSimpleIniA ini;
    if (ini.LoadData(text.data(), text.size()) < 0) return;
    auto take = [&](const Key& key, auto parse) {
        const char* value = ini.GetValue(key.section, key.name, nullptr);
        if (value && !parse(withoutComment(value))) bad.push_back(named(key, value));
    };
    take(ScaleKey, [&](const std::string& v) { return parseScale(v.c_str(), out.scale); });
    take(FullscreenKey, [&](const std::string& v) { return parseFlag(v, out.fullscreen); });
    take(MuteKey, [&](const std::string& v) { return parseFlag(v, out.mute); });
}

}  // namespace platform
