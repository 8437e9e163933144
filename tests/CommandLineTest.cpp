// The command line: what each option prints, where, and the exit code.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MorvaneVersion.h"
#include "game/CommandLine.h"
#include "platform/desktop/ScaleChoice.h"
#include "platform/desktop/Settings.h"

namespace {

struct Parsed {
    CommandLineResult result;
    std::string out, err;
};

Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "morvane");
    std::ostringstream out, err;
    Parsed r;
    r.result = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, EachCasePrintsWhereItShouldAndExitsAsItShould) {
    const std::string help = "Usage: morvane [OPTION]...\n";
    const std::string version = std::string("morvane ") + MORVANE_VERSION + "\n";
    const std::string hint = "Try 'morvane --help' for more information.\n";
    struct Case {
        std::vector<const char*> args;
        bool play;
        int exitCode;
        std::string out;  // all of stdout, or for help its first line
        std::string err;  // all of stderr
    };
    const Case cases[] = {
        {{}, true, 0, "", ""},
        {{"--help"}, false, 0, help, ""},
        {{"-h"}, false, 0, help, ""},
        {{"--version"}, false, 0, version, ""},
        {{"--version", "--help"}, false, 0, version, ""},
        {{"--bogus"}, false, 2, "", "morvane: unrecognized option '--bogus'\n" + hint},
        {{"-x"}, false, 2, "", "morvane: unrecognized option '-x'\n" + hint},
        {{"--hel"}, false, 2, "", "morvane: unrecognized option '--hel'\n" + hint},
        {{"--help="}, false, 2, "", "morvane: unrecognized option '--help='\n" + hint},
        {{"level2"}, false, 2, "", "morvane: unexpected argument 'level2'\n" + hint},
        {{""}, false, 2, "", "morvane: unexpected argument ''\n" + hint},
        // A mistake anywhere wins over an option that would print and leave.
        {{"--help", "--bogus"}, false, 2, "", "morvane: unrecognized option '--bogus'\n" + hint},
        {{"--help", "--scale", "0"}, false, 2, "", "morvane: invalid value '0' for '--scale'\n" + hint},
        {{"--scale"}, false, 2, "", "morvane: option '--scale' needs a value\n" + hint},
        {{"--scale=17"}, false, 2, "", "morvane: invalid value '17' for '--scale'\n" + hint},
        {{"--fullscreen=yes"}, false, 2, "", "morvane: unrecognized option '--fullscreen=yes'\n" + hint},
        {{"--scale", "-1"}, false, 2, "", "morvane: invalid value '-1' for '--scale'\n" + hint},
        {{"--scale", "fits"}, false, 2, "", "morvane: invalid value 'fits' for '--scale'\n" + hint},
        {{"--scale", "2", "--mute"}, true, 0, "", ""},
        {{"--scale=auto", "--fullscreen"}, true, 0, "", ""},
        {{"--scale", "fit"}, true, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" [") + a + "]";
        Parsed r = parse(c.args);
        EXPECT_EQ(r.result.play, c.play) << name;
        EXPECT_EQ(r.result.exitCode, c.exitCode) << name;
        EXPECT_EQ(c.out == help ? r.out.substr(0, help.size()) : r.out, c.out) << name;
        EXPECT_EQ(r.err, c.err) << name;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndTheControls) {
    Parsed r = parse({"--help"});
    for (const char* part :
         {"-h, --help", "--version", "--scale N", "--fullscreen", "--mute", "Controls:", "F11, Alt+Enter",
          "settings.ini", "EASY, NORMAL or HARD", "Left, Right", "close the window to quit"})
        EXPECT_TRUE(contains(r.out, part)) << "missing: " << part << "\n" << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

TEST(CommandLine, ScreenChoicesCarryTheirValues) {
    Parsed plain = parse({});
    EXPECT_FALSE(plain.result.scale.has_value());
    EXPECT_FALSE(plain.result.fullscreen);
    EXPECT_FALSE(plain.result.mute);
    Parsed r = parse({"--scale", "3", "--mute", "--scale=auto", "--fullscreen"});
    ASSERT_TRUE(r.result.scale.has_value());
    EXPECT_EQ(*r.result.scale, 0) << "the last --scale wins, and auto is 0";
    EXPECT_TRUE(r.result.fullscreen);
    EXPECT_TRUE(r.result.mute);
    EXPECT_EQ(parse({"--scale", "fit"}).result.scale, std::optional<int>(-1)) << "fit is -1";
}

// Every scale a player can ask for has a name that reads back as itself, on
// the command line and in the settings file.
TEST(ScaleChoice, EveryScaleIsNamedSavedAndReadBack) {
    char dir[] = "/tmp/morvane-scale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/settings.ini";
    for (int scale : {1, 2, 16, platform::ScreenChoices::AutoScale, platform::ScreenChoices::FitScale}) {
        int read = 99;
        EXPECT_TRUE(platform::parseScale(platform::scaleName(scale).c_str(), read)) << scale;
        EXPECT_EQ(read, scale);
        platform::ScreenChoices saved, back;
        saved.scale = scale;
        std::string problem;
        ASSERT_TRUE(platform::saveSettings(path, saved, problem)) << problem;
        EXPECT_TRUE(platform::loadSettings(path, back, problem)) << problem;
        EXPECT_EQ(back.scale, scale) << "kept as " << platform::scaleName(scale);
    }
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
