// The remembered choices: reading a file a person may have written by hand,
// changing only the value the player changed, and never losing the rest.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Options.h"
#include "platform/desktop/Settings.h"

using platform::ScreenChoices;

namespace {

ScreenChoices choices(int scale, bool fullscreen, bool mute) {
    ScreenChoices c;
    c.scale = scale;
    c.fullscreen = fullscreen;
    c.mute = mute;
    return c;
}

std::string describe(const ScreenChoices& c) {
    return "scale " + std::to_string(c.scale) + (c.fullscreen ? ", fullscreen" : ", window") +
           (c.mute ? ", mute" : ", sound");
}

// Every test has a folder of its own as its home and its config home, so that
// no test reads or writes the player's real files.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/morvane-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/morvane/settings.ini";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            savedEnv.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
        for (std::size_t i = 0; i < savedEnv.size(); ++i) {
            if (savedEnv[i])
                setenv(names[i], savedEnv[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& text) { writeAt(path, text); }
    void writeAt(const std::string& where, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(where).parent_path());
        std::ofstream(where, std::ios::binary) << text;
    }
    std::string read() { return readAt(path); }
    static std::string readAt(const std::string& where) {
        std::ifstream in(where, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& where) {
        struct stat st {};
        return lstat(where.c_str(), &st) == 0;
    }
    static std::vector<std::string> filesIn(const std::string& d) {
        std::vector<std::string> names;
        if (DIR* dp = opendir(d.c_str())) {
            while (dirent* e = readdir(dp))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(dp);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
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
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        utimensat(AT_FDCWD, where.c_str(), times, 0);
    }
    std::string saidText() const {
        std::string all;
        for (const std::string& l : said) all += l + "\n";
        return all;
    }

    std::string dir, path;
    std::vector<std::string> said;
    std::vector<std::optional<std::string>> savedEnv;
};

int start(std::vector<const char*> args, platform::ChoiceKeeper& keeper, ScreenChoices& out) {
    std::vector<char*> argv{const_cast<char*>("morvane")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    out = ScreenChoices{};
    return ReadStartupChoices(static_cast<int>(argv.size() - 1), argv.data(), keeper, out);
}

const std::string remembered = "[screen]\nscale = 3\nfullscreen = true\n[sound]\nmute = false\n";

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

TEST_F(Settings, LongLinesAreReadWhole) {
    const std::string x(300, 'x');
    struct Case {
        std::string what;
        std::string text;
        ScreenChoices expected;
    };
    std::vector<Case> cases = {
        {"a long note before the settings", "[screen]\nnote = " + x + x + "\nscale = 4\nfullscreen = true\n",
         choices(4, true, false)},
        {"a long indent", "[screen]\n" + std::string(300, ' ') + "scale = 5\n", choices(5, false, false)},
        {"a long section of another game", "[" + x + "]\nscale = 9\n[sound]\nmute = true\n", choices(1, false, true)},
    };
    // Wherever a reader might cut a line, what follows is still comment.
    std::string comments = "[screen]\nscale = 2\n";
    for (std::size_t n = 0; n < 600; ++n) comments += "; " + std::string(n, 'x') + " scale = 3\n";
    cases.push_back({"comments of every length that end like a setting", comments, choices(2, false, false)});
    for (const Case& c : cases) {
        write(c.text);
        ScreenChoices got;
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(path, got, problem)) << c.what << ": " << problem;
        EXPECT_EQ(problem, "") << c.what << ": a valid file is never called damaged";
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what;
    }
}

TEST_F(Settings, ABadValueIsIgnoredAloneWithOneLine) {
    struct Case {
        const char* what;
        std::string text;
        ScreenChoices expected;          // read over choices(3, true, false)
        std::vector<const char*> named;  // in the one line; none: no line
    };
    const Case cases[] = {
        {"scale 0", "[screen]\nscale = 0\nfullscreen = false\n", choices(3, false, false), {"scale = 0"}},
        {"scale 17",
         "[screen]\nscale = 17\nfullscreen = false\n[sound]\nmute = true\n",
         choices(3, false, true),
         {"scale = 17"}},
        {"scale 2x", "[screen]\nscale = 2x\n[sound]\nmute = yes\n", choices(3, true, true), {"scale = 2x"}},
        {"huge scale", "[screen]\nscale = 99999999999999999999\n", choices(3, true, false), {"scale = 9999"}},
        {"empty scale", "[screen]\nscale =\nfullscreen = no\n", choices(3, false, false), {"scale"}},
        {"flag", "[screen]\nscale = 2\nfullscreen = maybe\n", choices(2, true, false), {"fullscreen = maybe"}},
        {"two bad ones",
         "[screen]\nscale = -1\n[sound]\nmute = loud\n",
         choices(3, true, false),
         {"scale = -1", "mute = loud"}},
        {"a comment after the value",
         "[screen]\nscale = 2 # my pick\nfullscreen = off ; for now\n",
         choices(2, false, false),
         {}},
        {"not ini", "this is not a settings file\n", choices(3, true, false), {}},
        {"binary", std::string("\x01\x02\xff[\n\x00\x00", 7), choices(3, true, false), {}},
        {"section only", "[screen\nscale = 5\n", choices(3, true, false), {}},
    };
    for (const Case& c : cases) {
        write(c.text);
        ScreenChoices got = choices(3, true, false);
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(path, got, problem)) << c.what;
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what << ": the good values still count";
        EXPECT_EQ(problem.empty(), c.named.empty()) << c.what << ": " << problem;
        for (const char* n : c.named) EXPECT_NE(problem.find(n), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

TEST_F(Settings, FilesThatCannotBeReadAreNamed) {
    ScreenChoices got = choices(2, true, true);
    std::string problem = "unchanged";
    EXPECT_FALSE(platform::loadSettings(path, got, problem)) << "missing";
    EXPECT_EQ(problem, "") << "a first start is normal";

    // Comments a person wrote may well be longer than the settings themselves.
    write("[sound]\nmute = false\n" + std::string(20000, '#') + "\n[screen]\nscale = 4\n");
    EXPECT_TRUE(platform::loadSettings(path, got, problem)) << problem;
    EXPECT_TRUE(got == choices(4, true, false));

    write("[screen]\nscale = 2\n#" + std::string(1 << 20, ' '));
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    EXPECT_NE(problem.find("1 MiB"), std::string::npos) << problem;
    std::remove(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    rmdir(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(platform::loadSettings(path, got, problem)) << "and the start does not hang on it";
    EXPECT_TRUE(got == choices(4, true, false));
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
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(platform::settingsPath(), "/x/conf/morvane/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(platform::settingsPath(), "/home/p/.config/morvane/settings.ini") << "a relative base is ignored";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::settingsPath(), "/home/p/.config/morvane/settings.ini");
    unsetenv("HOME");
    EXPECT_EQ(platform::settingsPath(), "");
}

TEST_F(Settings, StartingWritesOnlyWhatAnOptionChanged) {
    const std::string padded = "[sound]\nmute = true\n" + std::string(20000, ';') + "\n";
    const std::string huge = "[sound]\nmute = false\n#" + std::string(1 << 20, ' ') + "\n";
    struct Case {
        const char* what;
        const char* file;  // null: no file
        std::vector<const char*> args;
        int code;
        ScreenChoices result;  // for code -1
        const char* after;     // the file afterwards; null: no file
        std::size_t lines;     // said on stderr
    };
    const Case cases[] = {
        {"nothing at all", nullptr, {}, -1, choices(1, false, false), nullptr, 0},
        {"remembered", remembered.c_str(), {}, -1, choices(3, true, false), remembered.c_str(), 0},
        {"--scale 2",
         remembered.c_str(),
         {"--scale", "2"},
         -1,
         choices(2, true, false),
         "[screen]\nscale = 2\nfullscreen = true\n[sound]\nmute = false\n",
         0},
        {"as remembered",
         remembered.c_str(),
         {"--scale=3", "--fullscreen"},
         -1,
         choices(3, true, false),
         remembered.c_str(),
         0},
        {"--scale=auto --mute",
         remembered.c_str(),
         {"--scale=auto", "--mute"},
         -1,
         choices(ScreenChoices::AutoScale, true, true),
         "[screen]\nscale = auto\nfullscreen = true\n[sound]\nmute = true\n",
         0},
        {"out of range among good ones",
         "[screen]\nscale = 17\nfullscreen = true\n[sound]\nmute = true\n",
         {},
         -1,
         choices(1, true, true),
         "[screen]\nscale = 17\nfullscreen = true\n[sound]\nmute = true\n",
         1},
        {"a comment after the value",
         "[screen]\nscale = 2 # my pick\n",
         {},
         -1,
         choices(2, false, false),
         "[screen]\nscale = 2 # my pick\n",
         0},
        {"padded past 16 KiB", padded.c_str(), {}, -1, choices(1, false, true), padded.c_str(), 0},
        {"--fullscreen over a bad scale",
         "[screen]\nscale = -4\n",
         {"--fullscreen"},
         -1,
         choices(1, true, false),
         "[screen]\nscale = -4\nfullscreen = true\n",
         1},
        {"too big to be ours", huge.c_str(), {"--mute"}, -1, choices(1, false, true), huge.c_str(), 1},
        {"--scale 0", remembered.c_str(), {"--scale", "0"}, 2, {}, remembered.c_str(), 0},
        {"unknown", remembered.c_str(), {"--loud"}, 2, {}, remembered.c_str(), 0},
        {"argument", remembered.c_str(), {"stage2"}, 2, {}, remembered.c_str(), 0},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.file) write(c.file);
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices got;
        EXPECT_EQ(start(c.args, k, got), c.code) << c.what;
        if (c.code < 0) {
            EXPECT_EQ(describe(got), describe(c.result)) << c.what;
        }
        EXPECT_EQ(exists(path), c.after != nullptr) << c.what;
        if (c.after) {
            EXPECT_TRUE(read() == c.after) << c.what << ":\n" << read().substr(0, 200);
        }
        EXPECT_EQ(said.size(), c.lines) << c.what << ":\n" << saidText();
    }
}

TEST_F(Settings, AFirstChoiceMakesTheFile) {
    platform::ChoiceKeeper k = keeper();
    ScreenChoices got;
    ASSERT_EQ(start({"--mute"}, k, got), -1);
    ScreenChoices back = choices(5, true, false);
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
    EXPECT_EQ(describe(back), describe(choices(5, true, true))) << "only the choice made is written:\n" << read();
    EXPECT_TRUE(said.empty()) << saidText();
}

TEST_F(Settings, ASaveChangesOnlyTheValueThatChanged) {
    struct Case {
        const char* what;
        std::string before;
        Press press;
        std::string after;
    };
    const Case cases[] = {
        {"unknown keys, sections and comments",
         "# mine\n[screen]\nvsync = on\nscale = 2\n\n; why not\nfullscreen = false\n\n[sound]\nvolume = 30\nmute = "
         "false\n[extra]\nx=1\n; the end\n",
         Press::Mute,
         "# mine\n[screen]\nvsync = on\nscale = 2\n\n; why not\nfullscreen = false\n\n[sound]\nvolume = 30\nmute = "
         "true\n[extra]\nx=1\n; the end\n"},
        {"odd spacing, no newline at the end", "[screen]\n  scale=2   \nfullscreen\t=\tfalse\n[sound]\nmute=false",
         Press::Fullscreen, "[screen]\n  scale=2   \nfullscreen\t=\ttrue\n[sound]\nmute=false"},
        {"CRLF", "[screen]\r\nscale = 2\r\nfullscreen = false\r\n\r\n[sound]\r\nmute = false\r\n", Press::Mute,
         "[screen]\r\nscale = 2\r\nfullscreen = false\r\n\r\n[sound]\r\nmute = true\r\n"},
        {"a comment after the value", "[screen]\nfullscreen = no   # not on the laptop\n", Press::Fullscreen,
         "[screen]\nfullscreen = true   # not on the laptop\n"},
        {"the player's own words", "[Screen]\nSCALE = Auto\nFullScreen = YES\n[SOUND]\nMute = off\n", Press::Mute,
         "[Screen]\nSCALE = Auto\nFullScreen = YES\n[SOUND]\nMute = true\n"},
        {"twice: the last one counts", "[sound]\nmute = true\nmute = false\n", Press::Mute,
         "[sound]\nmute = true\nmute = true\n"},
        {"a byte order mark", "\xEF\xBB\xBF[sound]\nmute = false\n", Press::Mute, "\xEF\xBB\xBF[sound]\nmute = true\n"},
        {"a key the section lacks", "[screen]\nscale = 2\n\n[sound]\nvolume = 30\n\n[other]\n", Press::Mute,
         "[screen]\nscale = 2\n\n[sound]\nvolume = 30\nmute = true\n\n[other]\n"},
        {"a key after the last line", "[sound]\nvolume = 3", Press::Mute, "[sound]\nvolume = 3\nmute = true"},
        {"a section the file lacks", "# only a comment\n", Press::Mute, "# only a comment\n\n[sound]\nmute = true\n"},
        {"a new key in CRLF", "[screen]\r\nscale = 2\r\n", Press::Fullscreen,
         "[screen]\r\nscale = 2\r\nfullscreen = true\r\n"},
        {"a new section in CRLF", "[screen]\r\nscale = 2\r\n", Press::Mute,
         "[screen]\r\nscale = 2\r\n\r\n[sound]\r\nmute = true\r\n"},
        {"an empty value", "[sound]\nmute =\n", Press::Mute, "[sound]\nmute = true\n"},
        {"a lone [ at the end", "[sound]\nvolume = 3\n[\n", Press::Fullscreen,
         "[sound]\nvolume = 3\n\n[screen]\nfullscreen = true\n[\n"},
        {"a NUL byte, where reading stops", std::string("[sound]\nmute = false\n\0junk", 26), Press::Fullscreen,
         std::string("[sound]\nmute = false\n\n[screen]\nfullscreen = true\n\0junk", 54)},
    };
    for (const Case& c : cases) {
        write(c.before);
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        k.recall(now);
        k.keep(pressed(now, c.press));
        EXPECT_TRUE(read() == c.after) << c.what << ":\n" << read();
    }
}

TEST_F(Settings, TwoGamesKeepEachOthersChoices) {
    write("# both games read this\n" + remembered);
    platform::ChoiceKeeper a = keeper(), b = keeper();
    ScreenChoices seenByA, seenByB;
    a.recall(seenByA);
    b.recall(seenByB);
    a.keep(pressed(seenByA, Press::Mute));
    b.keep(pressed(seenByB, Press::Fullscreen));
    EXPECT_EQ(read(), "# both games read this\n[screen]\nscale = 3\nfullscreen = false\n[sound]\nmute = true\n");
    EXPECT_TRUE(said.empty()) << saidText();
}

TEST_F(Settings, OurStaleTemporaryFilesAreCleanedUp) {
    struct Case {
        const char* name;
        int age;  // seconds
        bool removed;
    };
    const Case cases[] = {
        {"settings.ini.saving-Ab12Cd", 120, true},    // left by a game killed while saving
        {"settings.ini.saving-Xy34Zw", 5, false},     // another game may be saving now
        {"settings.ini.backup", 3600, false},         // the player's own
        {"settings.ini.saving-Ab12C", 120, false},    // not a name we make
        {"settings.ini.saving-Ab12Cde", 120, false},  // nor this
        {"other.ini.saving-Ab12Cd", 120, false},
    };
    write(remembered);
    for (const Case& c : cases) {
        writeAt(dir + "/morvane/" + c.name, "x");
        ageBy(dir + "/morvane/" + c.name, c.age);
    }
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    k.recall(now);
    k.keep(pressed(now, Press::Mute));
    for (const Case& c : cases)
        EXPECT_EQ(exists(dir + "/morvane/" + c.name), !c.removed)
            << c.name << " is " << (c.removed ? "" : "not ") << "ours to remove";
    EXPECT_EQ(filesIn(dir + "/morvane").size(), 6u) << "the save left no temporary file of its own";
}

TEST_F(Settings, ALinkedFileIsWrittenThroughItsLink) {
    struct Case {
        const char* what;
        const char* link;    // as the link says it, from the morvane folder
        const char* target;  // where that is, from the test's folder
        bool present;
    };
    const Case cases[] = {
        {"relative", "../dotfiles/morvane.ini", "dotfiles/morvane.ini", true},
        {"absolute", nullptr, "dotfiles/abs.ini", true},
        {"to a file not made yet", "../dotfiles/new.ini", "dotfiles/new.ini", false},
    };
    for (const Case& c : cases) {
        std::string target = dir + "/" + c.target;
        std::string link = c.link ? c.link : target;
        std::filesystem::create_directories(dir + "/dotfiles");
        std::filesystem::create_directories(dir + "/morvane");
        std::remove(path.c_str());
        ASSERT_EQ(symlink(link.c_str(), path.c_str()), 0) << c.what;
        if (c.present) writeAt(target, "; kept in git\n" + remembered);

        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        k.recall(now);
        k.keep(pressed(now, Press::Mute));

        char text[256] = {};
        EXPECT_EQ(readlink(path.c_str(), text, sizeof text - 1), static_cast<ssize_t>(link.size())) << c.what;
        EXPECT_EQ(std::string(text), link) << c.what << ": still the same link";
        ScreenChoices back;
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(target, back, problem)) << c.what << ": " << problem;
        EXPECT_TRUE(back.mute) << c.what;
        if (c.present) {
            EXPECT_EQ(readAt(target).substr(0, 14), "; kept in git\n") << c.what;
        }
        EXPECT_EQ(filesIn(dir + "/morvane"), std::vector<std::string>{"settings.ini"}) << c.what;
        EXPECT_TRUE(said.empty()) << c.what << ": " << saidText();
    }
    EXPECT_EQ(filesIn(dir + "/dotfiles"), (std::vector<std::string>{"abs.ini", "morvane.ini", "new.ini"}));
}

TEST_F(Settings, AFilesModeIsRespected) {
    struct Case {
        mode_t mode;
        bool kept;  // the choice is written
    };
    const Case cases[] = {{0644, true}, {0640, true}, {0604, true}, {0444, false}, {0400, false}};
    for (const Case& c : cases) {
        std::remove(path.c_str());
        write(remembered);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        ASSERT_EQ(start({"--mute"}, k, now), -1);
        k.keep(pressed(now, Press::Fullscreen));
        k.keep(now);

        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mode;
        ScreenChoices back;
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(path, back, problem)) << problem;
        EXPECT_EQ(back.mute, c.kept) << std::oct << c.mode;
        if (!c.kept) {
            EXPECT_EQ(read(), remembered) << std::oct << c.mode;
        }
        EXPECT_EQ(said.size(), c.kept ? 0u : 1u) << std::oct << c.mode << ": once a run\n" << saidText();
    }
}

TEST_F(Settings, WithoutAHomeItIsSaidOnce) {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute"}, k, now), -1);
    EXPECT_TRUE(now == choices(1, false, true)) << "the options still count for this run";
    k.keep(pressed(now, Press::Fullscreen));
    EXPECT_EQ(said.size(), 1u) << saidText();
}

TEST_F(Settings, ADanglingFolderLinkIsNamed) {
    ASSERT_EQ(symlink((dir + "/gone").c_str(), (dir + "/morvane").c_str()), 0);
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute"}, k, now), -1);
    ASSERT_EQ(said.size(), 1u) << saidText();
    EXPECT_NE(said[0].find(dir + "/gone"), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find("File exists"), std::string::npos) << said[0];
    EXPECT_FALSE(exists(dir + "/gone")) << "nothing is made where the link points";
}

}  // namespace
