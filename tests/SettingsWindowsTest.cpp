// The remembered choices where Windows differs: the path comes from
// %APPDATA%, the read-only attribute is the owner's word, and a file another
// program holds open cannot be replaced until it lets go.
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/win/Utf8.h"
#include "tests/SettingsFixture.h"

namespace settingstest {
namespace {

// The file opened as a virus scanner or an editor may open it: others may
// read it, but nobody may delete or rename over it.
class Holder {
public:
    // OPEN_EXISTING makes no file, so a test has to write it first. If the open fails, the handle
    // is invalid and holds() says so, which the tests assert before relying on the lock.
    explicit Holder(const std::string& path)
        : h_(CreateFileW(platform::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Holder() { letGo(); }
    bool holds() const { return h_ != INVALID_HANDLE_VALUE; }
    // May be called more than once: the handle is marked invalid after closing, so the destructor
    // does not close it a second time when a test has already let go.
    void letGo() {
        if (holds()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

// Only a full path counts. A trailing backslash is not doubled, a network share is accepted, and
// names outside ASCII come through as UTF-8. \no\drive is refused like a relative path, because it
// depends on the current drive.
TEST_F(Settings, PathIsInAppData) {
    struct Case {
        const char* appData;  // null: not set
        const char* path;
    };
    const Case cases[] = {
        {"C:\\Users\\p\\AppData\\Roaming", "C:\\Users\\p\\AppData\\Roaming\\Morvane\\settings.ini"},
        {"C:\\Users\\p\\AppData\\Roaming\\", "C:\\Users\\p\\AppData\\Roaming\\Morvane\\settings.ini"},
        {"\\\\server\\home\\p", "\\\\server\\home\\p\\Morvane\\settings.ini"},
        {"D:\\Zoë Пётр 日本", "D:\\Zoë Пётр 日本\\Morvane\\settings.ini"},
        {"relative\\conf", ""},  // ignored, as if it were not set
        {"\\no\\drive", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.appData)
            setEnv("APPDATA", c.appData);
        else
            unsetEnv("APPDATA");
        EXPECT_EQ(platform::settingsPath(), c.path) << (c.appData ? c.appData : "not set");
    }
}

// A file the game makes has Windows' line ends; without %APPDATA% the
// message says so.
TEST_F(Settings, ANewFileHasWindowsLineEndsAndNoAppDataIsNamed) {
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute", "--scale", "2"}, k, now), -1);
    const std::string text = read();
    // Needed beside the loop below, which would also pass on text without a single line feed.
    EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at " << i << " of " << text;
        }
    }
    ScreenChoices got;
    std::string problem;
    EXPECT_TRUE(platform::loadSettings(path, got, problem)) << problem;
    EXPECT_TRUE(got == choices(2, false, true)) << describe(got);

    unsetEnv("APPDATA");
    // A new keeper is made after the variable is gone; the one above was set up while it still had
    // a path.
    platform::ChoiceKeeper without = keeper();
    ASSERT_EQ(start({"--fullscreen"}, without, now), -1);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("%APPDATA%"), std::string::npos) << said.back();
}

TEST_F(Settings, AReadOnlyFileIsLeftAsItIs) {
    write(remembered);
    const std::wstring w = platform::widen(path);
    // Set before the keeper starts, so both the option and the key press below meet a file that
    // must not be replaced.
    ASSERT_TRUE(SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_READONLY));
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    ASSERT_EQ(start({"--mute"}, k, now), -1);
    k.keep(pressed(now, Press::Fullscreen));
    EXPECT_EQ(read(), remembered);
    EXPECT_EQ(said.size(), 1u) << "once a run\n" << saidText();
    EXPECT_EQ(GetFileAttributesW(w.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Windows refuses to delete a read-only file, so the attribute is taken off again for the
    // folder to be removable.
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Settings, AFileHeldOpenIsReplacedOnceItIsLetGo) {
    write(remembered);
    Holder holder(path);
    ASSERT_TRUE(holder.holds());
    // Lets go after 300 ms, while the save in the main thread is still trying to replace the file.
    std::thread scanner([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.letGo();
    });
    const auto t0 = std::chrono::steady_clock::now();
    std::string problem;
    const bool saved = platform::saveSettings(path, choices(2, false, true), problem);
    const auto waited = std::chrono::steady_clock::now() - t0;
    // Joined before any ASSERT can leave the test: destroying a thread that is still joinable ends
    // the whole program.
    scanner.join();
    EXPECT_TRUE(saved) << problem;
    // The bound is below 300 because the thread may have begun its sleep shortly before t0 was
    // taken.
    EXPECT_GE(waited, std::chrono::milliseconds(250)) << "the save waited for the file";
    ScreenChoices back;
    ASSERT_TRUE(platform::loadSettings(path, back, problem)) << problem;
    EXPECT_EQ(describe(back), describe(choices(2, false, true)));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"settings.ini"}) << "no temporary file left";
}

// The file is never let go during the saves, so the waiting must have an end: keep gives up,
// leaves the old file and removes its temporary one.
TEST_F(Settings, AFileHeldOpenForLongIsKeptAndItIsSaidOnce) {
    write(remembered);
    Holder holder(path);
    ASSERT_TRUE(holder.holds());
    platform::ChoiceKeeper k = keeper();
    ScreenChoices now;
    k.recall(now);
    k.keep(pressed(now, Press::Mute));
    // Goes back to the values as first read. Two calls in a row while the file is held must still
    // give one message.
    k.keep(now);
    holder.letGo();
    EXPECT_EQ(read(), remembered) << "the old file stays whole";
    ASSERT_EQ(said.size(), 1u) << saidText();
    EXPECT_NE(said[0].find(path), std::string::npos) << said[0];
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"settings.ini"}) << "no temporary file left";
}

}  // namespace
}  // namespace settingstest
