// The remembered choices: reading a file that may be missing or damaged,
// writing it whole or not at all, and the command line laid over it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/Options.h"
#include "platform/desktop/Settings.h"

using platform::ScreenChoices;

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/morvane-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/morvane/settings.ini";
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void write(const std::string& text) {
        mkdir((dir + "/morvane").c_str(), 0700);
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> filesIn(const std::string& d) {
        std::vector<std::string> names;
        if (DIR* dp = opendir(d.c_str())) {
            while (dirent* e = readdir(dp))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(dp);
        }
        return names;
    }
    std::string dir, path;
};

ScreenChoices choices(int scale, bool fullscreen, bool mute) {
    ScreenChoices c;
    c.scale = scale;
    c.fullscreen = fullscreen;
    c.mute = mute;
    return c;
}

TEST_F(Settings, WhatIsSavedIsReadBack) {
    for (const ScreenChoices& c :
         {choices(1, false, false), choices(ScreenChoices::AutoScale, true, false), choices(16, false, true)}) {
        std::string problem;
        ASSERT_TRUE(platform::saveSettings(path, c, problem)) << problem;
        ScreenChoices back = choices(7, !c.fullscreen, !c.mute);
        ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
        EXPECT_TRUE(back == c) << read();
        EXPECT_EQ(filesIn(dir + "/morvane"), std::vector<std::string>{"settings.ini"}) << "no temporary file left";
    }
}

TEST_F(Settings, HandWrittenFilesAreReadLeniently) {
    write(
        "; a comment\n# another\n[Screen]\nSCALE = Auto ; inline\nfullscreen=YES\n[other]\nscale = 99\n"
        "[sound]\nmute = on\nvolume = 3\n");
    ScreenChoices c;
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, c, problem)) << problem;
    EXPECT_TRUE(c == choices(ScreenChoices::AutoScale, true, true)) << "unknown sections and keys are passed over";
}

TEST_F(Settings, MissingUnreadableOrDamagedFilesAreIgnoredWithOneLine) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not ini", "this is not a settings file\n"},
        {"scale 0", "[screen]\nscale = 0\n"},
        {"scale 17", "[screen]\nscale = 17\n"},
        {"scale 2x", "[screen]\nscale = 2x\n"},
        {"huge scale", "[screen]\nscale = 99999999999999999999\n"},
        {"empty scale", "[screen]\nscale =\n"},
        {"flag", "[screen]\nscale = 2\nfullscreen = maybe\n"},
        {"binary", "\x01\x02\xff[\n\x00\x00"},
        {"section only", "[screen\n"},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.text) write(c.text);
        ScreenChoices got = choices(3, true, false);
        std::string problem;
        EXPECT_FALSE(platform::loadSettings(path, got, problem)) << c.what;
        EXPECT_TRUE(got == choices(3, true, false)) << c.what << ": a bad file changes nothing";
        EXPECT_FALSE(problem.empty()) << c.what;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what << ": one line";
    }

    // Too big to be ours, a directory, and a pipe that nobody writes to.
    write(std::string("[screen]\nscale = 2\n") + std::string(20000, '#'));
    ScreenChoices got;
    std::string problem;
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    std::remove(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    rmdir(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(platform::loadSettings(path, got, problem)) << "and the start does not hang on it";
    EXPECT_TRUE(got == ScreenChoices{});
}

TEST_F(Settings, SavingReplacesTheFileWholeOrLeavesItAlone) {
    std::string problem;
    ASSERT_TRUE(platform::saveSettings(path, choices(2, false, false), problem)) << problem;
    std::string first = read();
    // A reader that opened the old file keeps reading the old file: the new
    // one is a different file renamed into place, not the old one rewritten.
    std::ifstream old(path, std::ios::binary);
    ASSERT_TRUE(platform::saveSettings(path, choices(3, true, true), problem)) << problem;
    std::stringstream oldText;
    oldText << old.rdbuf();
    EXPECT_EQ(oldText.str(), first);
    ScreenChoices back;
    ASSERT_TRUE(platform::loadSettings(path, back, problem));
    EXPECT_TRUE(back == choices(3, true, true));

    // A place that cannot be written: the save fails with a reason, the old file stays.
    ASSERT_EQ(chmod((dir + "/morvane").c_str(), 0500), 0);
    bool root = geteuid() == 0;  // root writes anyway
    if (!root) {
        EXPECT_FALSE(platform::saveSettings(path, choices(1, false, false), problem));
        EXPECT_FALSE(problem.empty());
        ASSERT_TRUE(platform::loadSettings(path, back, problem));
        EXPECT_TRUE(back == choices(3, true, true));
    }
    chmod((dir + "/morvane").c_str(), 0700);
    EXPECT_FALSE(platform::saveSettings("/dev/null/morvane/settings.ini", choices(1, false, false), problem));
    EXPECT_FALSE(problem.empty());
}

TEST_F(Settings, PathFollowsTheEnvironment) {
    const char* home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(platform::settingsPath(), "/x/conf/morvane/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(platform::settingsPath(), "/home/p/.config/morvane/settings.ini") << "a relative base is ignored";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::settingsPath(), "/home/p/.config/morvane/settings.ini");
    unsetenv("HOME");
    EXPECT_EQ(platform::settingsPath(), "");
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

int start(std::vector<const char*> args, ScreenChoices& out) {
    std::vector<char*> argv{const_cast<char*>("morvane")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    out = ScreenChoices{};
    platform::ChoiceKeeper keeper(platform::settingsPath());
    return ReadStartupChoices(static_cast<int>(argv.size() - 1), argv.data(), keeper, out);
}

TEST_F(Settings, OptionsOverrideWhatIsRememberedAndAreRemembered) {
    struct Case {
        const char* what;
        const char* file;  // null: no file
        std::vector<const char*> args;
        int code;
        ScreenChoices result;  // for code -1
        ScreenChoices kept;    // in the file afterwards
    };
    const std::string remembered = "[screen]\nscale = 3\nfullscreen = true\n[sound]\nmute = false\n";
    const Case cases[] = {
        {"nothing at all", nullptr, {}, -1, choices(1, false, false), choices(1, false, false)},
        {"remembered", remembered.c_str(), {}, -1, choices(3, true, false), choices(3, true, false)},
        {"--scale 2", remembered.c_str(), {"--scale", "2"}, -1, choices(2, true, false), choices(2, true, false)},
        {"--scale=auto --mute",
         remembered.c_str(),
         {"--scale=auto", "--mute"},
         -1,
         choices(ScreenChoices::AutoScale, true, true),
         choices(ScreenChoices::AutoScale, true, true)},
        {"--fullscreen over damage",
         "[screen]\nscale = -4\n",
         {"--fullscreen"},
         -1,
         choices(1, true, false),
         choices(1, true, false)},
        {"--scale 0", remembered.c_str(), {"--scale", "0"}, 2, {}, choices(3, true, false)},
        {"--scale", remembered.c_str(), {"--scale"}, 2, {}, choices(3, true, false)},
        {"unknown", remembered.c_str(), {"--loud"}, 2, {}, choices(3, true, false)},
        {"argument", remembered.c_str(), {"stage2"}, 2, {}, choices(3, true, false)},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.file) write(c.file);
        ScreenChoices got;
        EXPECT_EQ(start(c.args, got), c.code) << c.what;
        if (c.code < 0) {
            EXPECT_TRUE(got == c.result) << c.what;
        }
        ScreenChoices kept;
        std::string problem;
        bool readable = platform::loadSettings(path, kept, problem);
        if (c.code < 0 || c.file) {
            EXPECT_TRUE(readable) << c.what << ": " << problem;
            EXPECT_TRUE(kept == c.kept) << c.what << ": " << read();
        }
    }
}

}  // namespace
