// The remembered choices: reading a file a person may have written by hand,
// changing only the value the player changed, and never losing the rest.
// What only one system has is in SettingsPosixTest.cpp and SettingsWindowsTest.cpp.
#include <atomic>
#include <thread>

#include "tests/SettingsFixture.h"

namespace settingstest {
namespace {

// Drives loading, saving and remembering of choices through real files in the fixture's folder. A
// test writes bytes to path, then either calls loadSettings and saveSettings directly or starts a
// ChoiceKeeper with command-line options and feeds it key presses. It then compares the resulting
// choices, the file's exact text and the messages gathered in said. A keeper first learns the file
// through start or recall, and a later keep writes what differs from that. Because path and said
// are shared by the cases of one test, loops reset them wherever a case must not see the one
// before.
TEST_F(Settings, WhatIsSavedIsReadBack) {
    // Volume 0 with mute off is a state of its own: the sound switch and the volume are saved as
    // separate values.
    ScreenChoices silent = choices(2, false, false);
    silent.volume = 0;
    // 16 is the largest scale accepted, since 17 is refused further down. The first pass makes the
    // file, and each later pass saves over the one before.
    for (const ScreenChoices& c : {choices(1, false, false), choices(ScreenChoices::AutoScale, true, false),
                                   choices(16, false, true), choices(2, false, false, true), silent}) {
        std::string problem;
        ASSERT_TRUE(platform::saveSettings(path, c, problem)) << problem;
        // Starts from a scale no case uses and from the opposite of the three flags, so a value
        // that was not written or not read shows up as a difference instead of matching by luck.
        ScreenChoices back = choices(7, !c.fullscreen, !c.mute, !c.calm);
        back.volume = 7;
        ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
        EXPECT_TRUE(back == c) << read();
        // Lists the whole folder, so a leftover is noticed whatever it is called.
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"settings.ini"}) << "no temporary file left";
    }
}

TEST_F(Settings, HandWrittenFilesAreReadLeniently) {
    // Section names, keys and words may be in any mix of cases, and yes and on both mean true. The
    // scale = 99 under [other] comes after the real one: if sections were ignored, it would be
    // taken for a second scale in place of Auto.
    write(
        "; a comment\n# another\n[Screen]\nSCALE = Auto ; inline\nfullscreen=YES\n[other]\nscale = 99\n"
        "[sound]\nmute = on\nbalance = 3\n");
    ScreenChoices c;
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, c, problem)) << problem;
    EXPECT_TRUE(c == choices(ScreenChoices::AutoScale, true, true)) << "unknown sections and keys are passed over";
}

// Line length must not change the meaning: a reader that works in pieces has to join them again
// before it looks for a section, key or comment.
TEST_F(Settings, LongLinesAreReadWhole) {
    // The note below uses this twice, which makes a line of 607 characters with its key.
    const std::string x(300, 'x');
    struct Case {
        std::string what;
        std::string text;
        ScreenChoices expected;
    };
    // Each long line would do visible harm if it were cut or dropped. In the third case the scale
    // = 9 belongs to the section with the 300-character name, so the scale stays 1 while the mute
    // under [sound] still counts.
    std::vector<Case> cases = {
        {"a long note before the settings", "[screen]\nnote = " + x + x + "\nscale = 4\nfullscreen = true\n",
         choices(4, true, false)},
        {"a long indent", "[screen]\n" + std::string(300, ' ') + "scale = 5\n", choices(5, false, false)},
        {"a long section of another game", "[" + x + "]\nscale = 9\n[sound]\nmute = true\n", choices(1, false, true)},
    };
    // Wherever a reader might cut a line, what follows is still comment.
    std::string comments = "[screen]\nscale = 2\n";
    // In the line for n, the text scale = 3 begins at offset n + 3. A reader cutting after 200
    // characters would, at n = 197, find exactly that text at the start of its next piece and
    // return 3 instead of 2. The 600 lengths try every such cut from 3 to 602.
    for (std::size_t n = 0; n < 600; ++n) comments += "; " + std::string(n, 'x') + " scale = 3\n";
    cases.push_back({"comments of every length that end like a setting", comments, choices(2, false, false)});
    for (const Case& c : cases) {
        write(c.text);
        ScreenChoices got;
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(path, got, problem)) << c.what << ": " << problem;
        // Checked apart from the return value, because loadSettings also returns true when it has
        // passed over a bad value and described it in problem.
        EXPECT_EQ(problem, "") << c.what << ": a valid file is never called damaged";
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what;
    }
}

// A bad value leaves that one choice as the caller had it and does not stop the reading. With
// scale = 17 over a starting scale of 3, the result keeps 3 but still takes fullscreen = false and
// mute = true from the same file.
TEST_F(Settings, ABadValueIsIgnoredAloneWithOneLine) {
    struct Case {
        const char* what;
        std::string text;
        ScreenChoices expected;          // read over choices(3, true, false)
        std::vector<const char*> named;  // in the one line; none: no line
    };
    // Text that is no setting at all gives no message; only a known key with an unusable value
    // does. An unclosed [screen opens no section, so the scale = 5 after it is dropped silently.
    // The huge scale is too large for a 64-bit integer and must be refused, not wrapped into
    // range; only its first digits are looked for in the message. The binary case gives its
    // length, 7, because the text holds zero bytes. A volume must be plain digits from 0 to 10, so
    // +3 is refused as well as 3.5.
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
        {"volume 11", "[sound]\nvolume = 11\nmute = true\n", choices(3, true, true), {"volume = 11"}},
        {"volume -1", "[sound]\nvolume = -1\n", choices(3, true, false), {"volume = -1"}},
        {"volume +3", "[sound]\nvolume = +3\n", choices(3, true, false), {"volume = +3"}},
        {"volume 3.5", "[sound]\nvolume = 3.5\n", choices(3, true, false), {"volume = 3.5"}},
    };
    for (const Case& c : cases) {
        write(c.text);
        // These are the values that must survive wherever the file's own value is refused, so they
        // differ from the defaults of 1, false and false.
        ScreenChoices got = choices(3, true, false);
        std::string problem;
        // False is kept for files that could not be read as a whole; a refused value still counts
        // as a successful load.
        EXPECT_TRUE(platform::loadSettings(path, got, problem)) << c.what;
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what << ": the good values still count";
        // Works both ways: a case that names something must produce a message, and one that names
        // nothing must not.
        EXPECT_EQ(problem.empty(), c.named.empty()) << c.what << ": " << problem;
        for (const char* n : c.named) EXPECT_NE(problem.find(n), std::string::npos) << c.what << ": " << problem;
        // Two bad values share the one line too, as in the case with scale = -1 and mute = loud.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

// One got runs through all the steps, so each check also shows what the earlier loads left in it.
TEST_F(Settings, FilesThatCannotBeReadAreNamed) {
    ScreenChoices got = choices(2, true, true);
    // Filled beforehand to prove that the load empties it when there is no file, and does not just
    // leave it alone.
    std::string problem = "unchanged";
    EXPECT_FALSE(platform::loadSettings(path, got, problem)) << "missing";
    EXPECT_EQ(problem, "") << "a first start is normal";

    // Comments a person wrote may well be longer than the settings themselves.
    write("[sound]\nmute = false\n" + std::string(20000, '#') + "\n[screen]\nscale = 4\n");
    EXPECT_TRUE(platform::loadSettings(path, got, problem)) << problem;
    // Scale 4 and mute false come from either side of the 20000-character comment; fullscreen is
    // not in the file and keeps the true it started with.
    EXPECT_TRUE(got == choices(4, true, false));

    // 20 bytes of text plus 1048576 spaces, just over the limit. The scale = 2 stands at the very
    // start, so taking over values before the size is known would show in the last check of this
    // test.
    write("[screen]\nscale = 2\n#" + std::string(1 << 20, ' '));
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    EXPECT_NE(problem.find("1 MiB"), std::string::npos) << problem;
    remove(path);
    // A directory at the path exists but cannot be read as a file, which must be told apart from
    // the silent first start above.
    ASSERT_TRUE(std::filesystem::create_directory(fsPath(path)));
    EXPECT_FALSE(platform::loadSettings(path, got, problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    // Neither the oversized file nor the directory changed anything: a failed load leaves the
    // caller's choices whole.
    EXPECT_TRUE(got == choices(4, true, false));
}

// A file saved as UTF-16, as older Notepad does: said once, never written,
// so that the player's file stays as they saved it.
TEST_F(Settings, AUtf16FileIsNamedAndLeftAlone) {
    // Puts the byte order mark first, then widens each character to two bytes with the zero byte
    // second for little endian and first for big endian. This is right for ASCII text only.
    auto utf16 = [](const std::string& ascii, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    for (bool little : {true, false}) {
        const std::string text = utf16("[screen]\r\nscale = 2\r\n[sound]\r\nmute = false\r\n", little);
        write(text);
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        ASSERT_EQ(start({"--fullscreen"}, k, now), -1);
        // The scale is 1, not the 2 in the file, since nothing was read from it.
        EXPECT_TRUE(now == choices(1, true, false)) << (little ? "LE" : "BE") << ": the options still count";
        // A second reason to write after --fullscreen. Both attempts must leave the bytes alone
        // and together give a single message.
        k.keep(pressed(now, Press::Mute));
        EXPECT_EQ(read(), text) << (little ? "LE" : "BE") << ": the file is as it was";
        ASSERT_EQ(said.size(), 1u) << saidText();
        EXPECT_NE(said[0].find("UTF-16"), std::string::npos) << said[0];
    }
}

// Runs a whole start for each row and compares the file before and after. An option is written if
// it differs from what the file holds or if the file has no such value; an option that repeats the
// remembered value leaves the file byte for byte as it was.
TEST_F(Settings, StartingWritesOnlyWhatAnOptionChanged) {
    // This string and the next must outlive the table below, which keeps only pointers into them.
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
    // A refused value stays in the file: with scale = -4 and --fullscreen, the start adds the
    // fullscreen line, leaves -4 where it is and says one line. A default scale fills in for an
    // absent or refused one but gives way to --scale, even when it comes later on the command
    // line. Code 2 means the options were not understood, and then the file is not touched even if
    // it exists.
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
        // The desktop entry's start: its scale lies under the remembered ones
        // and is never written.
        {"--default-scale, nothing chosen",
         nullptr,
         {"--default-scale", "auto"},
         -1,
         choices(ScreenChoices::AutoScale, false, false),
         nullptr,
         0},
        {"--default-scale under a remembered scale",
         remembered.c_str(),
         {"--default-scale=auto"},
         -1,
         choices(3, true, false),
         remembered.c_str(),
         0},
        {"--default-scale where only fullscreen was chosen",
         "[screen]\nfullscreen = true\n",
         {"--default-scale=fit"},
         -1,
         choices(ScreenChoices::FitScale, true, false),
         "[screen]\nfullscreen = true\n",
         0},
        {"--default-scale under a bad scale",
         "[screen]\nscale = 17\n",
         {"--default-scale=auto"},
         -1,
         choices(ScreenChoices::AutoScale, false, false),
         "[screen]\nscale = 17\n",
         1},
        {"--scale over --default-scale",
         remembered.c_str(),
         {"--scale", "2", "--default-scale=auto"},
         -1,
         choices(2, true, false),
         "[screen]\nscale = 2\nfullscreen = true\n[sound]\nmute = false\n",
         0},
        // A scale the player names is a choice, even the one the bare
        // command would take, so the entry's default stays under it.
        {"--scale 1, no scale chosen",
         "[screen]\nfullscreen = true\n",
         {"--scale", "1"},
         -1,
         choices(1, true, false),
         "[screen]\nfullscreen = true\nscale = 1\n",
         0},
        {"--default-scale 0", remembered.c_str(), {"--default-scale", "0"}, 2, {}, remembered.c_str(), 0},
        {"--default-scale with no value", remembered.c_str(), {"--default-scale"}, 2, {}, remembered.c_str(), 0},
        {"--scale 0", remembered.c_str(), {"--scale", "0"}, 2, {}, remembered.c_str(), 0},
        {"unknown", remembered.c_str(), {"--loud"}, 2, {}, remembered.c_str(), 0},
        {"argument", remembered.c_str(), {"stage2"}, 2, {}, remembered.c_str(), 0},
    };
    for (const Case& c : cases) {
        // Clears the previous row's file, since a row with a null file must really begin without
        // one.
        remove(path);
        if (c.file) write(c.file);
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices got;
        EXPECT_EQ(start(c.args, k, got), c.code) << c.what;
        // A negative code means the game goes on. With an exit code the choices have no meaning,
        // so the rows with code 2 leave the result empty.
        if (c.code < 0) {
            EXPECT_EQ(describe(got), describe(c.result)) << c.what;
        }
        EXPECT_EQ(exists(path), c.after != nullptr) << c.what;
        if (c.after) {
            // Compares first and prints only the first 200 characters, as one of the files is over
            // a mebibyte long.
            EXPECT_TRUE(read() == c.after) << c.what << ":\n" << read().substr(0, 200);
        }
        EXPECT_EQ(said.size(), c.lines) << c.what << ":\n" << saidText();
    }
}

TEST_F(Settings, TheCalmChoiceIsKeptUntilAnOptionSaysOtherwise) {
    // The rows are one story, not separate cases: the file is never reset, so each start reads
    // what the one before left. The second row, without options, shows calm coming from the file,
    // and the last shows that the later of two opposite options wins.
    const struct {
        std::vector<const char*> args;
        bool calm;
        const char* after;
    } steps[] = {
        {{"--calm"}, true, "[screen]\ncalm = true\n"},
        {{}, true, "[screen]\ncalm = true\n"},
        {{"--mute"}, true, "[screen]\ncalm = true\n\n[sound]\nmute = true\n"},
        {{"--no-calm"}, false, "[screen]\ncalm = false\n\n[sound]\nmute = true\n"},
        {{"--calm", "--no-calm"}, false, "[screen]\ncalm = false\n\n[sound]\nmute = true\n"},
    };
    for (const auto& s : steps) {
        std::string name;
        for (const char* a : s.args) name += std::string(" ") + a;
        platform::ChoiceKeeper k = keeper();
        ScreenChoices got;
        // Stops the test at once, because every later row depends on the file this start leaves.
        ASSERT_EQ(start(s.args, k, got), -1) << name;
        EXPECT_EQ(got.calm, s.calm) << name;
        // The file was made by the game, so it opens with the game's own comment line. On Windows
        // such a file has CR LF line ends, while the text expected here has bare line feeds.
        EXPECT_EQ(readLines(), "# Morvane remembers the window and sound choices here.\n" + std::string(s.after))
            << name;
    }
    write("[Screen]\nCalm = Yes ; the faces\n");
    ScreenChoices c;
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, c, problem)) << problem;
    EXPECT_TRUE(c.calm) << "a hand-written calm";
}

// The bar option lives in [controls], which is added after a blank line when the file has other
// sections but not this one.
TEST_F(Settings, TheBarOptionIsRememberedInItsOwnSection) {
    struct Case {
        const char* what;
        const char* file;
        std::vector<const char*> args;
        bool barStays;
        const char* after;
    };
    // The remembered row keeps the player's word yes, because nothing changed; only giving the
    // option up replaces it, with false.
    const Case cases[] = {
        {"chosen",
         "[sound]\nmute = false\n",
         {"--bar-stays"},
         true,
         "[sound]\nmute = false\n\n[controls]\nbar_stays = true\n"},
        {"remembered", "[controls]\nbar_stays = yes\n", {}, true, "[controls]\nbar_stays = yes\n"},
        {"given up", "[controls]\nbar_stays = yes\n", {"--no-bar-stays"}, false, "[controls]\nbar_stays = false\n"},
        {"the last word wins", "", {"--no-bar-stays", "--bar-stays"}, true, "[controls]\nbar_stays = true\n"},
    };
    for (const Case& c : cases) {
        write(c.file);
        platform::ChoiceKeeper k = keeper();
        ScreenChoices got;
        ASSERT_EQ(start(c.args, k, got), -1) << c.what;
        EXPECT_EQ(got.barStays, c.barStays) << c.what;
        const std::string text = read();
        // Searches for the text instead of comparing the whole file, so anything written ahead of
        // it does not matter.
        EXPECT_NE(text.find(c.after), std::string::npos) << c.what << ":\n" << text;
    }
}

// A start with one option and no file must not fill the new file with defaults for the rest.
TEST_F(Settings, AFirstChoiceMakesTheFile) {
    platform::ChoiceKeeper k = keeper();
    ScreenChoices got;
    ASSERT_EQ(start({"--mute"}, k, got), -1);
    // Scale 5 and fullscreen true are not the defaults, so they survive the load only if the file
    // has no line for them. Had the defaults been written too, this would come back as scale 1
    // without fullscreen.
    ScreenChoices back = choices(5, true, false);
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
    EXPECT_EQ(describe(back), describe(choices(5, true, true))) << "only the choice made is written:\n" << read();
    EXPECT_TRUE(said.empty()) << saidText();
}

// The default scale is in force in got but is not a choice. Writing it with the next key press
// would turn it into a remembered scale that later starts without the option would also use.
TEST_F(Settings, TheDefaultScaleIsNotWrittenByALaterChoice) {
    platform::ChoiceKeeper k = keeper();
    ScreenChoices got;
    ASSERT_EQ(start({"--default-scale=auto"}, k, got), -1);
    k.keep(pressed(got, Press::Fullscreen));
    // Scale 5 acts as a marker: it stays only if the file has no scale line, whereas a written
    // default would replace it with auto.
    ScreenChoices back = choices(5, false, false);
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
    EXPECT_EQ(describe(back), describe(choices(5, true, false)))
        << "the fullscreen press is kept, the scale nobody chose is not:\n"
        << read();
    EXPECT_TRUE(said.empty()) << saidText();
}

// The automatic pause is on until the player says otherwise.
TEST_F(Settings, TheAutomaticPauseIsRemembered) {
    // The rows follow on from one another: the value set by --no-autopause is still there at the
    // next start without options. The first row's null stands for no file, as a start that changes
    // nothing makes none.
    expectRemembered(
        {
            {{}, true, nullptr},
            {{"--no-autopause"}, false, "[game]\nautopause = false\n"},
            {{}, false, "[game]\nautopause = false\n"},
            {{"--no-autopause", "--autopause"}, true, "[game]\nautopause = true\n"},
            {{"--mute"}, true, "[game]\nautopause = true\n\n[sound]\nmute = true\n"},
        },
        [](const ScreenChoices& c) { return c.autopause ? 1 : 0; });
}

// The volume, like the sound switch, is kept in [sound].
TEST_F(Settings, TheVolumeIsRemembered) {
    // Volume and mute do not affect each other: --volume 10 rewrites the 0 but leaves mute = true
    // as it is. The first row shows that the largest volume is the default.
    expectRemembered(
        {
            {{}, ScreenChoices::MaxVolume, nullptr},
            {{"--volume", "4"}, 4, "[sound]\nvolume = 4\n"},
            {{}, 4, "[sound]\nvolume = 4\n"},
            {{"--volume=0", "--mute"}, 0, "[sound]\nvolume = 0\nmute = true\n"},
            {{"--volume", "10"}, 10, "[sound]\nvolume = 10\nmute = true\n"},
        },
        [](const ScreenChoices& c) { return c.volume; });
}

// Changes a single value inside the existing text and keeps every other byte: comments, spacing,
// line ends, byte order mark and the player's own spelling.
TEST_F(Settings, ASaveChangesOnlyTheValueThatChanged) {
    struct Case {
        const char* what;
        std::string before;
        Press press;
        std::string after;
    };
    // Where a key is given twice, the last one counts, so only that line is edited. A new key goes
    // after the last filled line of its section, ahead of the blank lines that part it from the
    // next. A new section goes before a lone [ or a zero byte; reading stops at that byte, so
    // anything put after it would be lost. The lengths 26 and 54 are given because the text holds
    // a zero byte: 21 bytes before it, 28 added, then the byte itself and four letters.
    const Case cases[] = {
        {"unknown keys, sections and comments",
         "# mine\n[screen]\nvsync = on\nscale = 2\n\n; why not\nfullscreen = false\n\n[sound]\nbalance = 30\nmute = "
         "false\n[extra]\nx=1\n; the end\n",
         Press::Mute,
         "# mine\n[screen]\nvsync = on\nscale = 2\n\n; why not\nfullscreen = false\n\n[sound]\nbalance = 30\nmute = "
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
        {"a key the section lacks", "[screen]\nscale = 2\n\n[sound]\nbalance = 30\n\n[other]\n", Press::Mute,
         "[screen]\nscale = 2\n\n[sound]\nbalance = 30\nmute = true\n\n[other]\n"},
        {"a key after the last line", "[sound]\nbalance = 3", Press::Mute, "[sound]\nbalance = 3\nmute = true"},
        {"a section the file lacks", "# only a comment\n", Press::Mute, "# only a comment\n\n[sound]\nmute = true\n"},
        {"a new key in CRLF", "[screen]\r\nscale = 2\r\n", Press::Fullscreen,
         "[screen]\r\nscale = 2\r\nfullscreen = true\r\n"},
        {"a new section in CRLF", "[screen]\r\nscale = 2\r\n", Press::Mute,
         "[screen]\r\nscale = 2\r\n\r\n[sound]\r\nmute = true\r\n"},
        {"an empty value", "[sound]\nmute =\n", Press::Mute, "[sound]\nmute = true\n"},
        {"a lone [ at the end", "[sound]\nbalance = 3\n[\n", Press::Fullscreen,
         "[sound]\nbalance = 3\n\n[screen]\nfullscreen = true\n[\n"},
        {"a NUL byte, where reading stops", std::string("[sound]\nmute = false\n\0junk", 26), Press::Fullscreen,
         std::string("[sound]\nmute = false\n\n[screen]\nfullscreen = true\n\0junk", 54)},
    };
    for (const Case& c : cases) {
        write(c.before);
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        // The keeper has to see the file first: keep needs the old values to tell which single one
        // the press changed.
        k.recall(now);
        k.keep(pressed(now, c.press));
        EXPECT_TRUE(read() == c.after) << c.what << ":\n" << read();
    }
}

// Both keepers read before either saves, so each holds an outdated view when it writes.
TEST_F(Settings, TwoGamesKeepEachOthersChoices) {
    write("# both games read this\n" + remembered);
    platform::ChoiceKeeper a = keeper(), b = keeper();
    ScreenChoices seenByA, seenByB;
    a.recall(seenByA);
    b.recall(seenByB);
    a.keep(pressed(seenByA, Press::Mute));
    // This keeper still believes mute is false. Writing all it knows would undo the other game's
    // choice, so it may write only its own change, on top of the file as it is now.
    b.keep(pressed(seenByB, Press::Fullscreen));
    EXPECT_EQ(read(), "# both games read this\n[screen]\nscale = 3\nfullscreen = false\n[sound]\nmute = true\n");
    EXPECT_TRUE(said.empty()) << saidText();
}

// Five games started at the same moment, each with options that change the
// file: every change is kept, whichever game saves last.
TEST_F(Settings, GamesStartedTogetherKeepEveryChoice) {
    // No two games disagree on a value, so every order of saves must end in scale 3, fullscreen
    // and mute. Anything else means that one save overwrote another.
    const std::vector<std::vector<const char*>> games = {
        {"--mute"}, {"--fullscreen"}, {"--scale", "3"}, {"--mute", "--scale", "3"}, {"--fullscreen", "--mute"}};
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        // Puts all three values back to their opposite or lowest state, so each round has every
        // change to lose again.
        write("[screen]\nscale = 1\nfullscreen = false\n[sound]\nmute = false\n");
        std::atomic<int> ready{0};
        std::vector<std::thread> running;
        for (const auto& args : games)
            running.emplace_back([&ready, &args, n = games.size()] {
                // Each thread has its own keeper, as separate games would. Its messages are
                // dropped because said belongs to the fixture and is not guarded against several
                // threads adding to it.
                platform::ChoiceKeeper k(platform::settingsPath(), [](const std::string&) {});
                ScreenChoices now;
                // A simple starting line: each thread counts itself in and then yields until all
                // five have arrived, so that the starts overlap as much as possible.
                for (++ready; ready < static_cast<int>(n);) std::this_thread::yield();
                start(args, k, now);
            });
        // All saves must have ended before the file is read, and the threads use ready and args by
        // reference.
        for (std::thread& t : running) t.join();
        ScreenChoices got;
        std::string problem;
        platform::loadSettings(path, got, problem);
        if (!(got == choices(3, true, true))) ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds of 20 that lost a choice; the file now: " << read();
    EXPECT_TRUE(said.empty()) << saidText();
}

// Removal needs both the exact name and enough age. The name is the settings file's own, then
// .saving- and exactly six characters, so the endings of five and seven are left alone.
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
        writeAt(folder + "/" + c.name, "x");
        // The age is set after the writing, which would otherwise make the file new again.
        ageBy(folder + "/" + c.name, c.age);
    }
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    k.recall(now);
    k.keep(pressed(now, Press::Mute));
    for (const Case& c : cases)
        EXPECT_EQ(exists(folder + "/" + c.name), !c.removed)
            << c.name << " is " << (c.removed ? "" : "not ") << "ours to remove";
    // Five of the six files above stay, and settings.ini itself makes six.
    EXPECT_EQ(filesIn(folder).size(), 6u) << "the save left no temporary file of its own";
}

// A value quoted in a message reaches the terminal: its control characters
// and its bytes that are not UTF-8 are shown escaped, never obeyed.
TEST_F(Settings, AQuotedValueCannotDriveTheTerminal) {
    struct Case {
        const char* what;
        std::string value;
        std::string shown;
    };
    // The C1 control is valid UTF-8 and still has to be escaped, while ordinary letters outside
    // ASCII pass unchanged. Its text is split in two because a hex escape takes in every hex digit
    // that follows: joined, \x9B and the 2 would be read as one number.
    const Case cases[] = {
        {"a title and a cleared screen", "\033]0;PWNED\007\033[2J", "\\x1B]0;PWNED\\x07\\x1B[2J"},
        {"a C1 control",
         "2\xC2\x9B"
         "2J",
         "2\\xC2\\x9B2J"},
        {"bytes that are not UTF-8",
         "\xFF\xC0\xAF"
         "x",
         "\\xFF\\xC0\\xAFx"},
        {"a DEL", "2\x7F", "2\\x7F"},
        {"UTF-8 letters", "\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},
    };
    for (const Case& c : cases) {
        // None of these values is a valid scale, which is what gets them quoted in the message.
        write("[screen]\nscale = " + c.value + "\n");
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        ASSERT_EQ(start({}, k, now), -1);
        ASSERT_EQ(said.size(), 1u) << c.what << ": " << saidText();
        EXPECT_NE(said[0].find("scale = " + c.shown), std::string::npos) << c.what << ": " << said[0];
        // The loop uses unsigned char because, where char is signed, bytes from 0x80 up would be
        // negative and the UTF-8 letters would fail the test.
        for (unsigned char b : said[0]) EXPECT_FALSE(b < 0x20 || b == 0x7F) << c.what << ": " << said[0];
    }
}

TEST_F(Settings, WithoutAHomeItIsSaidOnce) {
    // With every variable the path can come from unset, there is no place for a file, yet the game
    // must still start.
    for (const char* name : settingsEnvironment()) unsetEnv(name);
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute"}, k, now), -1);
    EXPECT_TRUE(now == choices(1, false, true)) << "the options still count for this run";
    // Gives the keeper a second choice it cannot store; the count below shows that it does not
    // complain again.
    k.keep(pressed(now, Press::Fullscreen));
    EXPECT_EQ(said.size(), 1u) << saidText();
}

}  // namespace
}  // namespace settingstest
