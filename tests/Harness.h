#pragma once
// Shared test support: a fresh game window on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/Form1.h"
#include "platform/Forms.h"
#include "platform/headless/HeadlessBackend.h"

// A headless Application with nothing created yet.
class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the event loop until everything due in the next ms milliseconds is handled.
    void runFor(std::uint32_t ms);
    platform::HeadlessBackend* hb = nullptr;
};

// The game's window, created from its embedded assets and shown.
class GameFixture : public PlatformFixture {
protected:
    void SetUp() override;
    TForm1& F() { return *Form1; }
    // Which of the five sounds a log entry started ("" for a stop).
    std::string soundName(const platform::HeadlessBackend::SoundEvent& e) const;
    // The names of the sounds started since index `from` of the log.
    std::vector<std::string> soundsSince(std::size_t from) const;
    // Sets the ball's position and speed directly.
    void placeBall(int x, int y, int dx, int dy);
    // Runs exactly one game tick through the idle handler (12 ms on).
    void tick();
    // A grid with no bricks at all.
    void clearGrid();
};

// A BMP file with a 40-byte header: the palette as 0xRRGGBB values, the
// pixel bytes exactly as stored (rows bottom first, padded, or run lengths).
std::vector<std::uint8_t> bmpFile(int width, int height, int bitsPerPixel, int compression,
                                  const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& pixels);

// True when every pixel of the client rectangle has colour c.
bool regionIs(int left, int top, int right, int bottom, TColor c);

// SDL's file-writing audio driver aimed at a file in a fresh temporary
// folder, removed again at the end of the test: what reaches the "device"
// can be read back.
class DiskAudioFile {
public:
    DiskAudioFile();
    ~DiskAudioFile();
    DiskAudioFile(const DiskAudioFile&) = delete;
    DiskAudioFile& operator=(const DiskAudioFile&) = delete;
    const char* path() const { return path_.c_str(); }
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
    std::string path_;
};
