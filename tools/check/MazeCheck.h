#pragma once

#include "Color.h"
#include "KeyColors.h"
#include "Picture.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace check {

// The game's own record of the key colours, defaults included.
using ::KeyColors;

using Point = std::pair<std::int32_t, std::int32_t>;

// A colour this close to a key colour in every channel, but not equal to it,
// is taken for an anti-aliased or blurred edge: the game treats it as floor.
inline constexpr int nearColorDistance = 48;

// Everything the checker finds out about one maze as the game plays it.
struct MazeFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    KeyColors keys;
    std::int64_t wallPixels = 0;
    std::int64_t startPixels = 0;
    std::int64_t finishPixels = 0;

    // The finish can be reached from the start inside the picture without
    // touching a wall, in steps to any of the eight neighbours.
    bool reachable = false;
    // Steps of the shortest such route, from its start pixel to its finish pixel.
    std::optional<std::int64_t> routeLength;
    // The widest route's narrowest gap: the largest clearance any route keeps
    // from the walls, in pointer steps (chessboard distance to the nearest
    // wall pixel; 1 means the route passes right next to a wall). Empty when
    // there is no route, or no wall at all.
    std::optional<std::int32_t> narrowestGap;

    bool startTouchesFinish = false;
    // The start and the finish both connect to the outside of the picture,
    // where nothing is wall while a button is held.
    bool outsideBypass = false;
    std::int64_t nearWallPixels = 0;
    std::int64_t nearStartPixels = 0;
    std::int64_t nearFinishPixels = 0;

    // The shortest route, start pixel first; filled only when asked for.
    std::vector<Point> route;

    bool operator==(const MazeFacts&) const = default;
};

// The warnings an author needs, in the order they are reported.
enum class Warning {
    NoStart,
    NoFinish,
    StartIsFinish,
    StartIsWall,
    FinishIsWall,
    Unreachable,
    StartTouchesFinish,
    OutsideBypass,
    NearWall,
    NearStart,
    NearFinish,
};

// Reads the key colours from a freshly loaded picture the way the Open
// command does and paints the key pixels over. Throws EInvalidOperation on a
// picture that holds no bitmap.
KeyColors takeKeyColors(Picture& picture);

// Analyses a maze as played: `played` is the picture after the key pixels
// were painted over. Linear in the number of pixels.
MazeFacts checkMaze(const Picture& played, const KeyColors& keys, bool wantRoute = false);

std::vector<Warning> warningsFor(const MazeFacts& facts);

int maxChannelDistance(TColor a, TColor b);

// Draws the route over the maze as played: its own pixels, and the floor
// pixels around them, so that a one-pixel line is easy to see.
void drawRoute(Picture& played, const MazeFacts& facts);

// A colour to draw the route in that is none of the key colours and not close
// to any of them, so the drawing cannot be mistaken for start or finish.
TColor routeColor(const KeyColors& keys);

} // namespace check
