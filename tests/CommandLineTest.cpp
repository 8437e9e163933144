// The command line: what each option prints, where, and the exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "MorvaneVersion.h"
#include "game/CommandLine.h"
#include "platform/desktop/ScaleChoice.h"
#include "platform/desktop/Settings.h"
#include "tests/Portable.h"

namespace {

// Feeds made-up argument lists to ParseCommandLine, with string streams standing in for stdout and
// stderr, and checks the result and the text it leaves. Each test goes through parse(), which
// gathers result and both texts into one Parsed, except the last test. Two tests walk tables of
// cases, and two read the help text line by line. The last one leaves the parser aside and sends
// scale values through their names and through a settings file in a temporary directory.
struct Parsed {
    CommandLineResult result;
    std::string out, err;
};

// The arguments are taken by value, so putting the program name in front changes only this copy.
// Callers leave that name out: {"--help"} arrives as argc 2 with the option at index 1. No null
// pointer follows the last entry, so argc alone marks the end.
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
        // In the table, play goes with exit code 0 and two silent streams. A row that does not
        // play either prints to stdout and exits 0, or complains on stderr and exits 2.
        bool play;
        int exitCode;
        std::string out;  // all of stdout, or for help its first line
        std::string err;  // all of stderr
    };
    // Bad values sit close to good ones: scale 17 is refused while 16 is a scale with a name, and
    // volume 11 is refused while 0 is accepted. A typed 0 or -1 is no scale either, although auto
    // and fit are stored as those very numbers.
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
        {{"--no-mute=1"}, false, 2, "", "morvane: unrecognized option '--no-mute=1'\n" + hint},
        {{"--no-fullscreen", "x"}, false, 2, "", "morvane: unexpected argument 'x'\n" + hint},
        {{"--scale", "-1"}, false, 2, "", "morvane: invalid value '-1' for '--scale'\n" + hint},
        {{"--scale", "fits"}, false, 2, "", "morvane: invalid value 'fits' for '--scale'\n" + hint},
        {{"--volume", "11"}, false, 2, "", "morvane: invalid value '11' for '--volume'\n" + hint},
        {{"--volume= 5"}, false, 2, "", "morvane: invalid value ' 5' for '--volume'\n" + hint},
        {{"--volume"}, false, 2, "", "morvane: option '--volume' needs a value\n" + hint},
        {{"--volume", "0"}, true, 0, "", ""},
        // The words quoted are shown escaped, never obeyed by the terminal.
        {{"--\033]0;PWNED\007"}, false, 2, "", "morvane: unrecognized option '--\\x1B]0;PWNED\\x07'\n" + hint},
        {{"--scale", "\033[2J\xFF"}, false, 2, "", "morvane: invalid value '\\x1B[2J\\xFF' for '--scale'\n" + hint},
        {{"--scale", "2", "--mute"}, true, 0, "", ""},
        {{"--scale=auto", "--fullscreen"}, true, 0, "", ""},
        {{"--scale", "fit", "--no-fullscreen", "--no-mute"}, true, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string name;
        // The brackets keep an empty argument visible in a failure message, as [], and apart from
        // the row with no arguments, whose name is empty.
        for (const char* a : c.args) name += std::string(" [") + a + "]";
        Parsed r = parse(c.args);
        EXPECT_EQ(r.result.play, c.play) << name;
        EXPECT_EQ(r.result.exitCode, c.exitCode) << name;
        // Only rows expecting the usage line are cut to its length, the rest of the help being
        // left to the tests below. If the output is shorter than that, substr returns what there
        // is and the comparison fails without throwing.
        EXPECT_EQ(c.out == help ? r.out.substr(0, help.size()) : r.out, c.out) << name;
        EXPECT_EQ(r.err, c.err) << name;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndTheControls) {
    Parsed r = parse({"--help"});
    // These are plain substring searches, in no particular order. "--mute" does not occur inside
    // "--no-mute", where a single dash follows "no", so each form needs its own entry.
    for (const char* part : {"-h, --help",
                             "--version",
                             "--scale N",
                             "--fullscreen",
                             "--no-fullscreen",
                             "--mute",
                             "--no-mute",
                             "--bar-stays",
                             "--no-bar-stays",
                             "--calm",
                             "--volume N",
                             "-, +",
                             "shoulder buttons",
                             "--no-calm",
                             "1, 2, 3, E, N, H",
                             "Enter, Space",
                             "X, Y, B",
                             "fit:",
                             "Controls:",
                             "F11, Alt+Enter",
                             "game pad",
                             "Start: pause",
                             "Back (Select): fullscreen",
                             "--no-autopause",
                             "--autopause",
                             "P, Pause",
                             "Esc",
                             "settings.ini",
                             "EASY, NORMAL or HARD",
                             "Left, Right",
                             "close the window to quit"})
        EXPECT_TRUE(contains(r.out, part)) << "missing: " << part << "\n" << r.out;
    std::istringstream lines(r.out);
    // Lengths are in bytes and leave out the newline, which getline removes: 100 passes, 101
    // fails.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

TEST(CommandLine, HelpTextsStartInOneColumn) {
    // In the option and control tables every text, and every further line of
    // one, starts in the same column, however long the names before it.
    Parsed r = parse({"--help"});
    std::istringstream lines(r.out);
    // Zero means no row has been seen yet. A real text never starts there, since rows are indented
    // by at least two spaces. The first row sets the column, and it is not reset between the
    // tables, so options and controls must share it.
    std::size_t column = 0;
    bool inTable = false;
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Options:" || line == "Controls:") {
            inTable = true;
            continue;
        }
        // A blank line closes a table, and whatever follows is ignored until the next of the two
        // headings.
        if (line.empty()) inTable = false;
        if (!inTable || line.rfind("  ", 0) != 0) continue;
        std::size_t text;
        // Two leading spaces are certain here. A third one means that no short name starts at
        // index 2.
        if (line[2] == ' ') {
            text = line.find_first_not_of(' ');  // a further line, or a row with no short name
            std::size_t gap = line.find("  ", text);
            // A long name alone is followed by a gap of two or more spaces, and the text starts
            // after it. In a row of six spaces, "--mute", three spaces and a text, the first find
            // gives 6, the gap is at 12 and the text at 15. A further line does not start with
            // "--" and keeps its first word as the text.
            if (line.compare(text, 2, "--") == 0 && gap != std::string::npos) text = line.find_first_not_of(' ', gap);
        } else {
            // The search starts past the indent. Single spaces belong to the names, as in "-h,
            // --help", so only a double space ends them.
            std::size_t gap = line.find("  ", 2);
            if (gap == std::string::npos) continue;  // a sentence, not a row
            text = line.find_first_not_of(' ', gap);
        }
        if (column == 0) column = text;
        EXPECT_EQ(text, column) << line;
        ++rows;
    }
    // Without this the test would pass with nothing checked if the headings changed and no line
    // counted as a row.
    EXPECT_GT(rows, 10);
}

TEST(CommandLine, ScreenChoicesCarryTheirValues) {
    Parsed plain = parse({});
    // An empty optional means that no scale was asked for, which 0 could not express because it
    // stands for auto.
    EXPECT_FALSE(plain.result.scale.has_value());
    EXPECT_FALSE(plain.result.fullscreen || plain.result.noFullscreen);
    EXPECT_FALSE(plain.result.mute || plain.result.noMute);
    // Both spellings, "--scale 3" and "--scale=auto", write the same field, so the second replaces
    // the 3.
    Parsed r = parse({"--scale", "3", "--mute", "--scale=auto", "--fullscreen"});
    ASSERT_TRUE(r.result.scale.has_value());
    EXPECT_EQ(*r.result.scale, 0) << "the last --scale wins, and auto is 0";
    EXPECT_TRUE(r.result.fullscreen);
    EXPECT_TRUE(r.result.mute);
    EXPECT_EQ(parse({"--scale", "fit"}).result.scale, std::optional<int>(-1)) << "fit is -1";
}

TEST(CommandLine, TheLastWordOnFullscreenAndSoundWins) {
    struct Case {
        std::vector<const char*> args;
        // Each choice has two flags, so that neither being set can mean that nothing was said. A
        // later word sets its own flag and clears the opposite one: after "--no-mute --mute" mute
        // is true and noMute false.
        bool fullscreen, noFullscreen, mute, noMute;
    };
    const Case cases[] = {
        {{"--no-fullscreen"}, false, true, false, false},
        {{"--no-mute"}, false, false, false, true},
        {{"--fullscreen", "--no-fullscreen"}, false, true, false, false},
        {{"--no-fullscreen", "--fullscreen"}, true, false, false, false},
        {{"--mute", "--no-mute"}, false, false, false, true},
        {{"--no-mute", "--mute", "--no-fullscreen"}, false, true, true, false},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        Parsed r = parse(c.args);
        EXPECT_EQ(r.result.fullscreen, c.fullscreen) << name;
        EXPECT_EQ(r.result.noFullscreen, c.noFullscreen) << name;
        EXPECT_EQ(r.result.mute, c.mute) << name;
        EXPECT_EQ(r.result.noMute, c.noMute) << name;
    }
}

// Every scale a player can ask for has a name that reads back as itself, on
// the command line and in the settings file.
TEST(ScaleChoice, EveryScaleIsNamedSavedAndReadBack) {
    const std::string dir = makeTempDir("morvane-scale");
    // Stopping here matters, since an empty directory name would turn the path into
    // "/settings.ini" at the root.
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/settings.ini";
    for (int scale : {1, 2, 16, platform::ScreenChoices::AutoScale, platform::ScreenChoices::FitScale}) {
        // 99 is none of the scales tried, so a parse that leaves the variable alone cannot pass
        // the comparison.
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
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, so leftover
    // files do not fail the test.
    std::filesystem::remove_all(std::filesystem::u8path(dir), ec);
}

}  // namespace
