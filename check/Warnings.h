#pragma once

#include "MazeCheck.h"

#include <cstdint>
#include <vector>

namespace check {

// The warnings an author needs, in the order they are reported. Each makes
// the checker's exit status 1.
enum class Warning {
    LossySave,
    UnsetKeyPixels,
    NoStart,
    NoFinish,
    StartPaintedNear,
    FinishPaintedNear,
    StartIsFinish,
    StartIsWall,
    FinishIsWall,
    Unreachable,
    OnlyThroughCorners,
    CornerLeak,
    StartTouchesFinish,
    OutsideBypass,
    NearWall,
    SmoothedEdge,
    NearStart,
    NearFinish,
    LargerThanScreen,
};

// Remarks that are worth knowing but need no change.
enum class Note {
    LargerThanSmallScreen,
};

// The screens the game's window is measured against, and what the window
// adds to the maze: the 25-pixel strip above it and the nominal frame the
// game sizes its window with (6 pixels across, 25 down).
struct ScreenSize {
    std::int32_t width;
    std::int32_t height;
};
inline constexpr ScreenSize usualScreen{1920, 1080};
inline constexpr ScreenSize smallScreen{1366, 768};
inline constexpr std::int32_t windowExtraWidth = 6;
inline constexpr std::int32_t windowExtraHeight = 25 + 25;

// The game's window for a maze of this size fits the screen.
bool fitsScreen(std::int32_t width, std::int32_t height, ScreenSize screen);

std::vector<Warning> warningsFor(const MazeFacts& facts);
std::vector<Note> notesFor(const MazeFacts& facts);

// The key pixels were probably never set: the picture's background or its
// border was taken for a key colour.
bool keyPixelsLookUnset(const MazeFacts& facts);

// No pixel has the start (finish) colour, and the pixels close to it are
// all of one colour: the start was painted in a colour just off the key
// pixel's, a slip of the palette rather than of the saving.
bool startPaintedNear(const MazeFacts& facts);
bool finishPaintedNear(const MazeFacts& facts);

// Many pixels near the key colours: the signature of lossy compression or
// anti-aliasing rather than of a few stray pixels.
bool looksLossy(const MazeFacts& facts);

// Playable without warnings: the checker's status 0. Every problem or
// warning makes it 1; notes do not.
inline bool playableWithoutWarnings(const MazeFacts& facts) { return warningsFor(facts).empty(); }

} // namespace check
