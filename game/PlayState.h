#pragma once
// Tuning constants, cell codes and the program-wide variables of the game.
#include <cstdint>

constexpr std::int32_t FieldWidth = 500;
constexpr std::int32_t FieldHeight = 420;
constexpr std::int32_t CellWidth = 50;
constexpr std::int32_t CellHeight = 50;
constexpr std::int32_t CellGapX = 0;
constexpr std::int32_t CellGapY = 0;
constexpr std::int32_t GridLeft = 25;
constexpr std::int32_t BarWidth = 132;
constexpr std::int32_t BarHeight = 24;
constexpr std::int32_t BarTop = 360;
constexpr std::int32_t BarKeyStep = 6;
constexpr std::int32_t BallWidth = 12;
constexpr std::int32_t BallHeight = 12;
constexpr std::int32_t ServeY = 350;
constexpr std::int32_t BallSpeedSlow = 3;
constexpr std::int32_t BallSpeedFast = 5;
constexpr std::int32_t LivesX = 480;
constexpr std::int32_t LivesY = 396;
// The play moves on once every TickMs milliseconds; a late tick is not made up.
constexpr std::uint32_t TickMs = 12;
// Where the grid's top edge starts a stage: far above the field, then down.
constexpr std::int32_t GridStartTop = -370;
// Every FullRepaintTicks-th tick repaints the whole field, mending what the
// ticks between leave behind (hit bricks, the ball's black square).
constexpr std::int32_t FullRepaintTicks = 17;

constexpr int GridRows = 13;
constexpr int GridCols = 9;
constexpr int StageCount = 9;

// Cell codes: a live brick holds 3 x its kind (0..20 counts as live).
constexpr std::int32_t CellEmpty = -1;
constexpr std::int32_t CellHit = 99;

// Program-wide variables.
extern std::int32_t GameMode;  // 0 menu, 1 playing, 2 result picture
extern std::int32_t MenuFrame;
extern std::int32_t MenuFrameStep;
extern std::int32_t GridTop;  // y of the top edge of grid row 1
extern std::uint32_t LastTick;

// The one pseudo-random source: never reseeded, so every run makes the same choices.
extern std::uint32_t RandomState;
std::int32_t RandomBelow(std::int32_t n);

// Puts every program-wide variable back to its start value (a fresh run, for tests).
void ResetProgramState();

using TLayout = std::int32_t[GridRows][GridCols];
// Layout n (1..9) of the stage table; raises ERangeError out of range.
const TLayout& StageLayout(int n);
