#pragma once

#include "Generate.h"

#include <cstdint>
#include <vector>

// The first stage: from the parameters to the sizes of everything, every
// bound checked before anything the size of the maze is allocated.
namespace generate {

// Open floor between the diagonal grid and the picture's edge.
inline constexpr std::int32_t diagonalMargin = 4;

// The widths of the columns and the heights of the rows of cells, and the
// picture they make.
struct Geometry {
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
    Size picture;
};

// Throws BadParameters. Corridors of varying width draw from a random
// source of their own, seeded from the parameters' seed.
Geometry geometryOf(const Params& p);

} // namespace generate
