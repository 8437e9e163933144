/*
 * Runs the game on a simulated clock and gives tests the means to drive and inspect it.
 * PlatformFixture starts the headless backend, and GameFixture puts the game's window on top.
 * Tests then move time on with runFor, through the event loop, or with tick, straight through the
 * idle handler, and read back the sound log and screen pixels. Program state is global, so it is
 * reset both before and after a test.
 */
#include "tests/Harness.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/PlayState.h"
#include "tests/Portable.h"

void PlatformFixture::SetUp() {
    ResetProgramState();
    hb = &platform::startHeadless();
    hb->now = 100000;
    Application->Title = "Morvane";
}

void PlatformFixture::TearDown() {
    platform::stopApplication();
    ResetProgramState();
}

void PlatformFixture::runFor(std::uint32_t ms) {
    hb->horizonSet = true;
    // The loop compares by signed difference, so it also works when the horizon wraps past 2^32,
    // for ms below 2^31. The pass limit ends it if the clock stops advancing.
    hb->horizon = hb->now + ms;
    // Everything due up to and including the horizon is handled.
    for (long pass = 0; pass < 5000000 && static_cast<std::int32_t>(hb->now - hb->horizon) <= 0; ++pass)
        Application->Step();
    hb->horizonSet = false;
}

void GameFixture::SetUp() {
    // Must come first: it sets up the Application that creates the form.
    PlatformFixture::SetUp();
    Application->CreateForm(Form1);
    Application->ShowMainForm();
}

// Recognises a sound by the address of its wave data, not its contents. Data belonging to none of
// the five players gives "?".
std::string GameFixture::soundName(const platform::HeadlessBackend::SoundEvent& e) const {
    const TForm1& f = *Form1;
    const std::pair<const char*, TWavePlayer*> players[] = {{"Wave_bar", f.Wave_bar.get()},
                                                            {"Wave_hit", f.Wave_hit.get()},
                                                            {"Wave_over", f.Wave_over.get()},
                                                            {"Wave_fin", f.Wave_fin.get()},
                                                            {"Wave_clear", f.Wave_clear.get()}};
    for (const auto& p : players)
        if (e.wav && e.wav == p.second->Wave()->Memory()) return p.first;
    return e.wav ? "?" : "";
}

std::vector<std::string> GameFixture::soundsSince(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < hb->sounds.size(); ++i) out.push_back(soundName(hb->sounds[i]));
    return out;
}

// Leaves Launched alone, so a test that needs the ball in flight sets that itself.
void GameFixture::placeBall(int x, int y, int dx, int dy) {
    F().BallX = x;
    F().BallY = y;
    F().BallDX = dx;
    F().BallDY = dy;
}

void GameFixture::tick() {
    // Moves the clock only if the tick is not yet due: with LastTick 100000, a clock at 100005
    // goes to 100012, while one at 100020 stays.
    if (hb->now - LastTick < TickMs) hb->now = LastTick + TickMs;
    bool done = true;
    F().AppIdle(Application, done);
}

void GameFixture::clearGrid() {
    for (auto& row : F().Cells)
        for (auto& c : row) c = CellEmpty;
}

// The right and bottom edges are exclusive, and an empty rectangle counts as true.
bool regionIs(int left, int top, int right, int bottom, TColor c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Application->ScreenPixel(x, y) != c) return false;
    return true;
}

// Sizes are not checked against the pixel bytes, so the caller must supply matching data.
std::vector<std::uint8_t> bmpFile(int width, int height, int bitsPerPixel, int compression,
                                  const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& pixels) {
    auto le = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // 14 bytes of file header, 40 of info header, then 4 per colour: two colours put the pixels at
    // 62.
    const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
    std::vector<std::uint8_t> b{'B', 'M'};
    le(b, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    le(b, 0, 4);
    le(b, offset, 4);
    le(b, 40, 4);
    le(b, static_cast<std::uint32_t>(width), 4);
    le(b, static_cast<std::uint32_t>(height), 4);
    le(b, 1, 2);
    le(b, static_cast<std::uint32_t>(bitsPerPixel), 2);
    le(b, static_cast<std::uint32_t>(compression), 4);
    le(b, static_cast<std::uint32_t>(pixels.size()), 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, static_cast<std::uint32_t>(palette.size()), 4);
    le(b, 0, 4);
    // Low byte first turns 0xFF8000 into 00 80 FF 00.
    for (std::uint32_t rgb : palette) le(b, rgb, 4);  // stored blue, green, red, 0
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

DiskAudioFile::DiskAudioFile() : dir_(makeTempDir("morvane-audio")) {
    path_ = dir_ + "/device";
    // Creates the file empty and closes it at once, so it exists even if no sound is written.
    std::ofstream(std::filesystem::u8path(path_), std::ios::binary);
    setEnv("SDL_AUDIODRIVER", "disk");
    setEnv("SDL_DISKAUDIOFILE", path_);
}

DiskAudioFile::~DiskAudioFile() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(std::filesystem::u8path(dir_), ec);
}
