#include "platform/desktop/SettingsText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

// Bytes as they are, no wide characters; Debian's header carries SimpleIni's
// code only when asked for it, and this is the one file that asks.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "platform/desktop/ScaleChoice.h"

namespace platform {

namespace {

struct Entry {
    ChoiceKey key;
    const char* section;
    const char* name;
};
constexpr Entry Entries[] = {
    {ScaleKey, "screen", "scale"},  {FullscreenKey, "screen", "fullscreen"}, {MuteKey, "sound", "mute"},
    {CalmKey, "screen", "calm"},    {BarStaysKey, "controls", "bar_stays"},  {AutopauseKey, "game", "autopause"},
    {VolumeKey, "sound", "volume"},
};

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

// Names and words as SimpleIni compares names: in any case.
bool sameName(const char* a, const char* b) {
    SI_NoCase<char> less;
    return !less(a, b) && !less(b, a);
}

bool parseFlag(const std::string& v, bool& out) {
    for (const char* t : {"1", "true", "yes", "on"})
        if (sameName(v.c_str(), t)) return out = true, true;
    for (const char* f : {"0", "false", "no", "off"})
        if (sameName(v.c_str(), f)) return out = false, true;
    return false;
}

// Takes `value` into `out` if it is a good one for `key`.
bool parseValue(ChoiceKey key, const char* value, ScreenChoices& out) {
    std::string v = withoutComment(value);
    switch (key) {
        case ScaleKey:
            return parseScale(v.c_str(), out.scale);
        case FullscreenKey:
            return parseFlag(v, out.fullscreen);
        case MuteKey:
            return parseFlag(v, out.mute);
        case CalmKey:
            return parseFlag(v, out.calm);
        case BarStaysKey:
            return parseFlag(v, out.barStays);
        case AutopauseKey:
            return parseFlag(v, out.autopause);
        case VolumeKey:
            return parseVolume(v.c_str(), out.volume);
        default:
            return false;
    }
}

// Whether `value` already says what `choices` does, in whatever words.
bool says(ChoiceKey key, const char* value, const ScreenChoices& choices) {
    ScreenChoices read = choices;
    return parseValue(key, value, read) && read == choices;
}

std::string wordFor(ChoiceKey key, const ScreenChoices& c) {
    switch (key) {
        case ScaleKey:
            return scaleName(c.scale);
        case FullscreenKey:
            return c.fullscreen ? "true" : "false";
        case CalmKey:
            return c.calm ? "true" : "false";
        case BarStaysKey:
            return c.barStays ? "true" : "false";
        case AutopauseKey:
            return c.autopause ? "true" : "false";
        case VolumeKey:
            return std::to_string(c.volume);
        default:
            return c.mute ? "true" : "false";
    }
}

// A bad value is named in one line of a sensible length.
std::string named(const Entry& e, const char* value) {
    std::string v = value;
    if (v.size() > 40) v = v.substr(0, 40) + "...";
    return std::string(e.name) + " = " + v;
}

// SimpleIni's reading of a text, with the place in the text of each name and
// value it found. SimpleIni parses a copy of the text in place and hands out
// pointers into that copy, so a value's place is its pointer's distance from
// the copy's start; a first section of our own marks that start.
class Placed {
public:
    explicit Placed(const std::string& text) : text_(text) {
        // SimpleIni passes over a byte order mark and stops at a NUL byte.
        begin_ = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        end_ = std::min(text.find('\0', begin_), text.size());
        std::string data = Origin + text.substr(begin_, end_ - begin_);
        if (ini_.LoadData(data.data(), data.size()) < 0) return;
        CSimpleIniA::TNamesDepend sections;
        ini_.GetAllSections(sections);
        for (const auto& s : sections)
            if (std::strcmp(s.pItem, OriginName) == 0) origin_ = s.pItem - 1 + std::strlen(Origin);
    }
    bool ok() const { return origin_ != nullptr; }
    const CSimpleIniA& ini() const { return ini_; }
    std::size_t begin() const { return begin_; }
    std::size_t end() const { return end_; }

    // Where `s`, found by SimpleIni, stands in the text; npos if it is not
    // there as it should be.
    std::size_t at(const char* s) const {
        std::size_t n = std::strlen(s);
        auto p = reinterpret_cast<std::uintptr_t>(s), o = reinterpret_cast<std::uintptr_t>(origin_);
        if (p < o || p - o + n > end_ - begin_) return std::string::npos;
        std::size_t place = begin_ + (p - o);
        return text_.compare(place, n, s) == 0 ? place : std::string::npos;
    }

    // The last place in the text that belongs to `section`, which exists.
    std::size_t lastPlaceIn(const char* section) const {
        std::size_t last = 0;
        CSimpleIniA::TNamesDepend sections;
        ini_.GetAllSections(sections);
        for (const auto& s : sections)
            if (sameName(s.pItem, section)) last = at(s.pItem);
        if (const CSimpleIniA::TKeyVal* keys = ini_.GetSection(section))
            for (const auto& kv : *keys) last = std::max({last, at(kv.first.pItem), at(kv.second)});
        return last;
    }

    // Every value but ours in `keys`, with its section and key, for telling
    // whether a change touched anything else.
    std::vector<std::string> others(unsigned keys) const {
        std::vector<std::string> all;
        CSimpleIniA::TNamesDepend sections;
        ini_.GetAllSections(sections);
        for (const auto& s : sections) {
            for (const auto& kv : *ini_.GetSection(s.pItem)) {
                bool ours = std::any_of(std::begin(Entries), std::end(Entries), [&](const Entry& e) {
                    return (keys & e.key) && sameName(s.pItem, e.section) && sameName(kv.first.pItem, e.name);
                });
                if (!ours) all.push_back(std::string(s.pItem) + '\0' + kv.first.pItem + '\0' + kv.second);
            }
        }
        return all;
    }

    bool holdsSectionsOf(const Placed& other) const {
        CSimpleIniA::TNamesDepend sections;
        other.ini_.GetAllSections(sections);
        return std::all_of(sections.begin(), sections.end(),
                           [&](const auto& s) { return ini_.SectionExists(s.pItem); });
    }

private:
    static constexpr char Origin[] = "[\x01]\n";
    static constexpr char OriginName[] = "\x01";

    const std::string& text_;
    std::size_t begin_ = 0, end_ = 0;
    CSimpleIniA ini_;
    const char* origin_ = nullptr;
};

std::size_t endOfLine(const std::string& text, std::size_t at, std::size_t end) {
    while (at < end && text[at] != '\n' && text[at] != '\r') ++at;
    return at;
}

std::size_t newlineLength(const std::string& text, std::size_t at, std::size_t end) {
    if (at >= end) return 0;
    return text[at] == '\r' && at + 1 < end && text[at + 1] == '\n' ? 2 : 1;
}

// The line ending the file already uses, so that a line we add matches.
std::string newlineOf(const std::string& text, std::size_t begin, std::size_t end) {
    std::size_t at = endOfLine(text, begin, end);
    if (at == end) return "\n";
    return text.substr(at, newlineLength(text, at, end));
}

// Where a new section goes: at the end, unless the last line is a "[" alone,
// which SimpleIni joins to the next line that is not blank; then before it.
std::size_t newSectionPlace(const std::string& text, std::size_t begin, std::size_t end) {
    std::size_t lone = end;
    bool joining = false;
    for (std::size_t at = begin; at < end;) {
        std::size_t lineEnd = endOfLine(text, at, end);
        std::size_t first = text.find_first_not_of(" \t", at);
        if (first < lineEnd) {
            if (joining) {
                joining = false;  // this line is the one joined
            } else if (text[first] == '[' && text.find_first_not_of(" \t", first + 1) >= lineEnd) {
                joining = true;
                lone = at;
            }
        }
        at = lineEnd + newlineLength(text, lineEnd, end);
    }
    return joining ? lone : end;
}

struct Edit {
    enum Kind { Value, Line, Section };  // in this order where they meet
    std::size_t at, erase;
    Kind kind;
    std::string insert;
    const char* section = nullptr;  // a new one
    std::size_t order = 0;
};

}  // namespace

void readChoices(const std::string& text, ScreenChoices& out, std::vector<std::string>& bad) {
    // The same reading as a save's, so that both agree on every byte.
    const Placed placed(text);
    for (const Entry& e : Entries) {
        const char* value = placed.ini().GetValue(e.section, e.name, nullptr);
        if (value && !parseValue(e.key, value, out)) bad.push_back(named(e, value));
    }
}

bool writeChoices(std::string& text, const ScreenChoices& choices, unsigned keys) {
    const Placed before(text);
    if (!before.ok()) return false;
    const std::string nl = newlineOf(text, before.begin(), before.end());
    std::vector<Edit> edits;
    for (const Entry& e : Entries) {
        if (!(keys & e.key)) continue;
        std::string word = wordFor(e.key, choices);
        std::string line = std::string(e.name) + " = " + word;
        if (const char* value = before.ini().GetValue(e.section, e.name, nullptr)) {
            if (says(e.key, value, choices)) continue;  // the player's own words stay
            std::size_t at = before.at(value);
            if (at == std::string::npos) return false;
            // Only the value changes; a comment after it stays.
            std::size_t length = withoutComment(value).size();
            if (length == 0 && at > 0 && text[at - 1] == '=') word = " " + word;
            if (length == 0 && value[0] != '\0') word += " ";
            edits.push_back({at, length, Edit::Value, word});
        } else if (before.ini().SectionExists(e.section)) {
            std::size_t last = before.lastPlaceIn(e.section);
            if (last == std::string::npos) return false;
            std::size_t lineEnd = endOfLine(text, last, before.end());
            std::size_t n = newlineLength(text, lineEnd, before.end());
            if (n > 0)
                edits.push_back({lineEnd + n, 0, Edit::Line, line + nl});
            else
                edits.push_back({lineEnd, 0, Edit::Line, nl + line});
        } else {
            auto same = std::find_if(edits.begin(), edits.end(), [&](const Edit& x) {
                return x.section && std::strcmp(x.section, e.section) == 0;
            });
            if (same != edits.end())
                same->insert += line + nl;
            else
                edits.push_back({newSectionPlace(text, before.begin(), before.end()), 0, Edit::Section,
                                 std::string("[") + e.section + "]" + nl + line + nl, e.section});
        }
    }
    if (edits.empty()) return true;

    // Where edits meet, in the order made. std::sort, not stable_sort, whose
    // nothrow-new buffer the sanitizer cannot pair with the counting operator
    // delete of the allocation tests.
    for (std::size_t i = 0; i < edits.size(); ++i) edits[i].order = i;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return std::tie(a.at, a.kind, a.order) < std::tie(b.at, b.kind, b.order);
    });
    std::string out = text.substr(0, before.begin());
    std::size_t from = before.begin();
    for (const Edit& edit : edits) {
        out.append(text, from, edit.at - from);
        if (edit.kind == Edit::Section) {
            // A new section of its own, after a blank line; a new file says whose it is.
            if (text.empty() && out.empty())
                out += "# Morvane remembers the window and sound choices here." + nl;
            else if (out.size() > before.begin())
                out += out.back() == '\n' || out.back() == '\r' ? nl : nl + nl;
        }
        out += edit.insert;
        from = edit.at + edit.erase;
    }
    out.append(text, from, std::string::npos);

    // The new text must read back as meant, and as before in all else.
    const Placed after(out);
    if (!after.ok()) return false;
    for (const Entry& e : Entries) {
        const char* value = after.ini().GetValue(e.section, e.name, nullptr);
        if ((keys & e.key) && !(value && says(e.key, value, choices))) return false;
    }
    if (after.others(keys) != before.others(keys) || !after.holdsSectionsOf(before)) return false;
    text = out;
    return true;
}

}  // namespace platform
