#pragma once

#include "game/Color.h"
#include "game/KeyColors.h"
#include "game/Picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace check {

using Point = std::pair<std::int32_t, std::int32_t>;

// A colour this close to a key colour in every channel, but not equal to it,
// is taken for an anti-aliased or blurred edge: the game treats it as floor.
inline constexpr int nearColorDistance = 48;

// The widest smoothed edge found beside a wall, in pixels: what smoothing
// or a slight blur leaves, narrower than any corridor drawn in a shade.
inline constexpr int maxBlendWidth = 3;

// Where the pixels a warning is about lie: the first few in reading order
// (row by row from the top, each row from the left), and how many there are.
struct Places {
    static constexpr std::size_t kept = 3;

    std::vector<Point> first;
    std::int64_t count = 0;

    void add(Point p)
    {
        if (first.size() < kept)
            first.push_back(p);
        ++count;
    }
    bool empty() const { return count == 0; }

    bool operator==(const Places&) const = default;
};

// Everything the checker finds out about one maze as the game plays it.
struct MazeFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    KeyColors keys;
    std::int64_t wallPixels = 0;
    std::int64_t startPixels = 0;
    std::int64_t finishPixels = 0;

    // The finish can be reached from the start inside the picture without
    // touching a wall, in steps to any of the eight neighbours, as the game
    // lets the pointer go.
    bool reachable = false;
    // Steps of the shortest such route, from its start pixel to its finish pixel.
    std::optional<std::int64_t> routeLength;
    // The widest route's narrowest gap: the largest clearance any route keeps
    // from the walls, in pointer steps (chessboard distance to the nearest
    // wall pixel; 1 means the route passes right next to a wall). Empty when
    // there is no route, or no wall at all.
    std::optional<std::int32_t> narrowestGap;

    // Corner squeezes: diagonal steps between two wall pixels that touch only
    // at a corner. The game's sweep of such a step reads neither of them, so
    // the pointer slips through the wall there. Counted are those the pointer
    // can reach from the start, except where the way round without them is a
    // few steps (past a bit of wall in open floor); each is named by the
    // upper of its two pixels.
    Places cornerLeaks;
    // The finish can be reached without any corner squeeze.
    bool reachableWithoutCorners = false;

    // Start pixels with a finish pixel among their eight neighbours.
    Places startTouchingFinish;
    // The start and the finish both connect to the outside of the picture,
    // where nothing is wall while a button is held.
    bool outsideBypass = false;
    // The open pixels on the picture's edge through which they connect.
    Places borderGaps;

    // Pixels close to a key colour but not equal to it.
    Places nearWall;
    Places nearStart;
    Places nearFinish;
    // The one colour all near-start (near-finish) pixels share, when they
    // share one: a start painted in a colour just off its key pixel's.
    std::optional<TColor> nearStartColor;
    std::optional<TColor> nearFinishColor;
    // Pixels of a smoothed wall edge: farther from every key colour than
    // the near ones, but lying, with at most maxBlendWidth - 1 others,
    // between a wall pixel and the floor beyond it in a row or a column,
    // each of their channels between those of the pixels either side. The
    // game treats them as floor.
    Places smoothedEdges;

    // The route to draw, start pixel first: one a player would take, which
    // may be longer than routeLength; filled only when asked for.
    std::vector<Point> route;

    bool operator==(const MazeFacts&) const = default;
};

// Reads the key colours from a freshly loaded picture the way the Open
// command does and paints the key pixels over. Throws EInvalidOperation on a
// picture that holds no bitmap.
KeyColors takeKeyColors(Picture& picture);

// Analyses a maze as played: `played` is the picture after the key pixels
// were painted over. Linear in the number of pixels.
MazeFacts checkMaze(const Picture& played, const KeyColors& keys, bool wantRoute = false);

// The largest difference between two colours in any one channel.
int maxChannelDistance(TColor a, TColor b);

} // namespace check
