// The remembered choices where POSIX has what Windows lacks: a pipe in the
// file's place, rename over a file that is open, permission bits, symbolic
// links, and the XDG environment.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/SettingsFixture.h"

namespace settingstest {
namespace {

// Opening a pipe for reading normally blocks until a writer comes, and here none ever does. The
// first load gives `got` values that differ from a fresh ScreenChoices, so the last check shows
// that a refused load leaves them alone.
TEST_F(Settings, APipeInItsPlaceIsRefusedWithoutWaiting) {
    write("[screen]\nscale = 4\nfullscreen = true\n");
    ScreenChoices got;
    std::string problem;
    ASSERT_TRUE(platform::loadSettings(path, got, problem)) << problem;
    remove(path);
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
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    bool root = geteuid() == 0;  // root writes anyway
    if (!root) {
        // Making or renaming a file needs write permission on the folder, which 0500 takes away.
        EXPECT_FALSE(platform::saveSettings(path, choices(1, false, false), problem));
        EXPECT_FALSE(problem.empty());
        ASSERT_TRUE(platform::loadSettings(path, back, problem));
        EXPECT_TRUE(back == choices(3, true, true));
    }
    // Given back before TearDown, which could not empty the folder otherwise.
    chmod(folder.c_str(), 0700);
    // /dev/null is no folder, so nothing can be made below it, not even by root. This covers the
    // failing save for a run that skipped the block above.
    EXPECT_FALSE(platform::saveSettings("/dev/null/morvane/settings.ini", choices(1, false, false), problem));
    EXPECT_FALSE(problem.empty());
}

// Each call reads the environment anew. XDG_CONFIG_HOME wins if it is absolute, then HOME with
// .config; with neither, the path is empty, which stands for having no place to save.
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

TEST_F(Settings, ALinkedFileIsWrittenThroughItsLink) {
    struct Case {
        const char* what;
        // A relative link is resolved from the folder the link is in, not from the working
        // directory. Null means that the link holds the full path of the target.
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
        std::filesystem::create_directories(folder);
        // Takes away the link of the case before, or symlink() would fail because the name is
        // taken. Only the link goes: the targets pile up in dotfiles for the check after the loop.
        remove(path);
        ASSERT_EQ(symlink(link.c_str(), path.c_str()), 0) << c.what;
        if (c.present) writeAt(target, "; kept in git\n" + remembered);

        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        k.recall(now);
        // Mute goes from false to true in each case: `remembered` says false, and so does a fresh
        // ScreenChoices where the target is not made yet.
        k.keep(pressed(now, Press::Mute));

        char text[256] = {};
        // readlink adds no terminator. The buffer starts zeroed and its last byte is held back, so
        // `text` always ends in one.
        EXPECT_EQ(readlink(path.c_str(), text, sizeof text - 1), static_cast<ssize_t>(link.size())) << c.what;
        EXPECT_EQ(std::string(text), link) << c.what << ": still the same link";
        ScreenChoices back;
        std::string problem;
        EXPECT_TRUE(platform::loadSettings(target, back, problem)) << c.what << ": " << problem;
        EXPECT_TRUE(back.mute) << c.what;
        if (c.present) {
            // The comment is 14 bytes with its newline. It survives only if the save edits the
            // target's text instead of writing a new one.
            EXPECT_EQ(readAt(target).substr(0, 14), "; kept in git\n") << c.what;
        }
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"settings.ini"}) << c.what;
        EXPECT_TRUE(said.empty()) << c.what << ": " << saidText();
    }
    EXPECT_EQ(filesIn(dir + "/dotfiles"), (std::vector<std::string>{"abs.ini", "morvane.ini", "new.ini"}));
}

TEST_F(Settings, AFilesModeIsRespected) {
    struct Case {
        mode_t mode;
        bool kept;  // the choice is written
    };
    // The first three differ in the bits for group and others, so a new file put in the old one's
    // place must take over its mode. The last two lack the owner's write bit. A rename would
    // succeed there all the same, since it asks only for permission on the folder, so leaving such
    // a file alone is a rule the saving code has to keep itself.
    const Case cases[] = {{0644, true}, {0640, true}, {0604, true}, {0444, false}, {0400, false}};
    for (const Case& c : cases) {
        remove(path);
        write(remembered);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        said.clear();
        platform::ChoiceKeeper k = keeper();
        ScreenChoices now;
        ASSERT_EQ(start({"--mute"}, k, now), -1);
        // With --mute at the start, this makes three changes in one run. A read-only file refuses
        // them, yet only one line may be said.
        k.keep(pressed(now, Press::Fullscreen));
        k.keep(now);

        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type, which st_mode also holds.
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

TEST_F(Settings, ADanglingFolderLinkIsNamed) {
    // This works only while `folder` does not exist, so nothing may be written before it.
    ASSERT_EQ(symlink((dir + "/gone").c_str(), folder.c_str()), 0);
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute"}, k, now), -1);
    ASSERT_EQ(said.size(), 1u) << saidText();
    EXPECT_NE(said[0].find(dir + "/gone"), std::string::npos) << said[0];
    // Making a folder where a dangling link lies fails with "File exists", which would puzzle a
    // player who sees no such folder. The line has to name the link's target instead.
    EXPECT_EQ(said[0].find("File exists"), std::string::npos) << said[0];
    EXPECT_FALSE(exists(dir + "/gone")) << "nothing is made where the link points";
}

}  // namespace
}  // namespace settingstest
