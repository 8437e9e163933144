#pragma once
// The settings tests' fixture: every test has a folder of its own that the
// settings path is made from, so that no test reads or writes the player's
// real files. Its name lies outside any ANSI code page, so that every test
// also shows a path in UTF-8 working.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "game/Options.h"
#include "platform/desktop/Settings.h"
#include "tests/Portable.h"

namespace settingstest {

using platform::ScreenChoices;

inline ScreenChoices choices(int scale, bool fullscreen, bool mute, bool calm = false) {
    ScreenChoices c;
    c.scale = scale;
    c.fullscreen = fullscreen;
    c.mute = mute;
    c.calm = calm;
    return c;
}

inline std::string describe(const ScreenChoices& c) {
    return "scale " + std::to_string(c.scale) + (c.fullscreen ? ", fullscreen" : ", window") +
           (c.mute ? ", mute" : ", sound") + (c.calm ? ", calm" : "") + (c.barStays ? ", bar stays" : "") +
           (c.autopause ? "" : ", no autopause") +
           (c.volume == ScreenChoices::MaxVolume ? "" : ", volume " + std::to_string(c.volume));
}

// Built straight from a std::string, a path would be read in the native narrow encoding, which on
// Windows need not be UTF-8.
inline std::filesystem::path fsPath(const std::string& utf8) { return std::filesystem::u8path(utf8); }

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("morvane-settings-Zoë Пётр 日本");
        ASSERT_FALSE(dir.empty());
        for (const char* name : settingsEnvironment()) savedEnv.push_back(getEnv(name));
        useSettingsHome(dir);
        path = platform::settingsPath();
        folder = fsPath(path).parent_path().u8string();
        ASSERT_EQ(fsPath(folder).parent_path().u8string(), fsPath(dir).u8string()) << path;
    }
    void TearDown() override {
        std::vector<const char*> names = settingsEnvironment();
        for (std::size_t i = 0; i < savedEnv.size(); ++i) {
            if (savedEnv[i])
                setEnv(names[i], *savedEnv[i]);
            else
                unsetEnv(names[i]);
        }
        std::error_code ec;
        std::filesystem::remove_all(fsPath(dir), ec);
    }
    void write(const std::string& text) { writeAt(path, text); }
    static void writeAt(const std::string& where, const std::string& text) {
        std::filesystem::create_directories(fsPath(where).parent_path());
        std::ofstream(fsPath(where), std::ios::binary) << text;
    }
    std::string read() { return readAt(path); }
    // The file with its line ends as on Unix: a new one on Windows has CRLF.
    std::string readLines() {
        std::string text = read();
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    static std::string readAt(const std::string& where) {
        std::ifstream in(fsPath(where), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& where) {
        std::error_code ec;
        return std::filesystem::symlink_status(fsPath(where), ec).type() != std::filesystem::file_type::not_found;
    }
    static void remove(const std::string& where) {
        std::error_code ec;
        std::filesystem::remove(fsPath(where), ec);
    }
    static std::vector<std::string> filesIn(const std::string& d) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(fsPath(d), ec)) {
            std::string name = e.path().filename().u8string();
            if (name[0] != '.') names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A choice an option makes is kept, start after start, until an option
    // says otherwise: each case starts with its options, on the file the one
    // before left, and `get` reads the choice's value after the start.
    struct Remembered {
        std::vector<const char*> args;
        int value;
        const char* after;  // the file afterwards; null: no file
    };
    template <typename Get>
    void expectRemembered(const std::vector<Remembered>& cases, Get get);
    // A keeper of the test's file whose lines are collected in `said`.
    platform::ChoiceKeeper keeper() {
        return platform::ChoiceKeeper(platform::settingsPath(), [this](const std::string& l) { said.push_back(l); });
    }
    // The player's keys, one choice at a time, as the window reports them.
    enum class Press { Fullscreen, Mute };
    static ScreenChoices pressed(ScreenChoices c, Press p) {
        (p == Press::Fullscreen ? c.fullscreen : c.mute) ^= true;
        return c;
    }
    static void ageBy(const std::string& where, int seconds) {
        std::error_code ec;
        std::filesystem::last_write_time(
            fsPath(where), std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds), ec);
    }
    std::string saidText() const {
        std::string all;
        for (const std::string& l : said) all += l + "\n";
        return all;
    }

    std::string dir, folder, path;
    std::vector<std::string> said;
    std::vector<std::optional<std::string>> savedEnv;
};

// Builds argv as main gets it: {"--mute"} gives argc 2 and a third, null pointer that argc leaves
// out. The tests take -1 as "go on and play" and 2 as "arguments refused".
inline int start(std::vector<const char*> args, platform::ChoiceKeeper& keeper, ScreenChoices& out) {
    std::vector<char*> argv{const_cast<char*>("morvane")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    out = ScreenChoices{};
    return ReadStartupChoices(static_cast<int>(argv.size() - 1), argv.data(), keeper, out);
}

template <typename Get>
void Settings::expectRemembered(const std::vector<Remembered>& cases, Get get) {
    for (const Remembered& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        platform::ChoiceKeeper k = keeper();
        ScreenChoices got;
        ASSERT_EQ(start(c.args, k, got), -1) << name;
        EXPECT_EQ(get(got), c.value) << name;
        EXPECT_EQ(exists(path), c.after != nullptr) << name;
        if (c.after) {
            EXPECT_EQ(readLines(), std::string("# Morvane remembers the window and sound choices here.\n") + c.after)
                << name;
        }
    }
}

inline const std::string remembered = "[screen]\nscale = 3\nfullscreen = true\n[sound]\nmute = false\n";

}  // namespace settingstest
