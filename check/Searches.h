#pragma once

#include "LargeArray.h"
#include "MazeCheck.h"

#include <cstdint>
#include <memory>
#include <optional>

// The searches over the grid, in the order the check runs them. The shortest
// route needs a grid without marks; the later searches mark with values of
// their own over whatever the one before left.
namespace check {

class Grid;

// Start pixels with a finish pixel among their neighbours.
void startTouchingFinish(const Grid& g, MazeFacts& facts);

// The shortest route from any start pixel to the nearest finish pixel: whether
// there is one, and its length.
void shortestRoute(Grid& g, MazeFacts& facts);

// How the open pixels join by any step, as the search for corner squeezes
// found it, for the search round the outside to use again; its tables take
// some 5 bytes a pixel until cleared.
class Connections {
public:
    Connections();
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    void clear();

private:
    friend void cornerSqueezes(const Grid& g, MazeFacts& facts, Connections& found);
    friend void outsideReach(Grid& g, MazeFacts& facts, const Connections& found);
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

// Corner squeezes the pointer can reach from the start, and whether the
// finish can be reached without one; keeps in `found` what it learnt of how
// pixels join. Reads the grid's cells, not its marks.
void cornerSqueezes(const Grid& g, MazeFacts& facts, Connections& found);

// The widest route's narrowest gap, from the distances to the nearest wall;
// empty when there is no route or no wall at all.
std::optional<std::int32_t> widestRoute(Grid& g, const LargeArray<std::uint16_t>& wallDistances);

// The route to draw, into facts.route: short, but through no corner squeeze
// when the finish can be reached without one, and a pixel away from walls
// where the corridor is wide enough, as a player would go. Its length may
// exceed the shortest route's. Reads the grid's cells, not its marks.
void drawnRoute(const Grid& g, const LargeArray<std::uint16_t>& wallDistances, MazeFacts& facts);

// Whether the start and the finish both connect to the outside of the
// picture, and through which gaps of its border; with what the search for
// corner squeezes found, when it ran.
void outsideReach(Grid& g, MazeFacts& facts, const Connections& found);

} // namespace check
