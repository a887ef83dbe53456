#pragma once

#include "game/Color.h"
#include "game/Picture.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Mazes on a grid of cells, drawn as pictures the game plays. Perfect mazes
// (one route between any two cells) or braided ones (some dead ends opened
// into loops); the start and the finish are the two cells farthest apart
// along the passages. The same parameters give the same picture, to the
// byte, on every system: the random numbers are our own (Random.h) and all
// arithmetic is on integers. Time and memory are linear in the pixels.
namespace generate {

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Size&) const = default;
};

// How the passages are carved.
enum class Carving {
    winding,   // depth-first: long corridors, few branches, a long route
    branching, // randomised Prim: many short dead ends everywhere
    spiral,    // one corridor from the outer corner round to the middle
};

// How the grid is drawn.
enum class Layout {
    square,   // walls along the rows and columns of pixels
    diagonal, // the grid turned by 45 degrees: every passage runs diagonally
};

struct Colors {
    TColor wall = rgb(0, 0, 128);      // dark blue
    TColor start = clLime;
    TColor finish = clRed;
    TColor floor = rgb(235, 235, 225); // light grey
    bool operator==(const Colors&) const = default;
};

struct Params {
    // The size in cells, or in pixels (the cells that fit, the leftover
    // pixels spread over the corridors). Neither: defaultPixels.
    std::optional<Size> cells;
    std::optional<Size> pixels;
    // Corridor width and wall thickness in pixels. With corridorMax above
    // corridor, each column and row of cells takes its own width in
    // [corridor, corridorMax] (square layout, size in cells only).
    std::int32_t corridor = 12;
    std::int32_t corridorMax = 0;
    std::int32_t wall = 4;
    std::uint64_t seed = 1;
    // The share of dead ends, in percent, opened into a neighbour: 0 keeps
    // the maze perfect.
    std::int32_t braid = 0;
    Carving carving = Carving::winding;
    Layout layout = Layout::square;
    Colors colors;
    // All three key pixels in the wall colour: the game then takes its own
    // green start and red finish, so those must be the start and finish colours.
    bool sameKeys = false;
};

inline constexpr Size defaultPixels{640, 480};
// Bounds of the parameters beside the picture's own.
inline constexpr std::int32_t maxCorridor = 4096;
inline constexpr std::int32_t maxWall = 4096;
// Colours closer than this in every channel are too alike: the checker takes
// such a pixel for a blurred edge of the other colour.
inline constexpr int minColorDistance = 49;

struct Maze {
    Picture picture;
    Size cells;
    // Start and finish cells, column and row.
    Size start;
    Size finish;
    // Steps from the start cell to the finish cell along the passages.
    std::int64_t routeCells = 0;
    // The shortest route in pointer steps (to any of the eight neighbouring
    // pixels) from a start pixel to a finish pixel, through no wall pixel,
    // on the picture as the game plays it (key pixels painted over).
    std::int64_t routeSteps = 0;
    // Cells with one opening only, after braiding.
    std::int64_t deadEnds = 0;
};

// Parameters the generator refuses, with a message for the person who gave them.
class BadParameters : public std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Checks every bound without allocating; throws BadParameters. Returns the
// picture's size.
Size pictureSize(const Params& params);

// The maze. Throws BadParameters, or EWin32Error when the picture's memory
// cannot be had.
Maze generateMaze(const Params& params);

// "#RRGGBB" for messages.
std::string colorName(TColor c);

} // namespace generate
