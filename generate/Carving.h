#pragma once

#include "Generate.h"
#include "Grid.h"
#include "Random.h"

#include <cstdint>
#include <vector>

// The algorithms that open the walls of a fresh grid. Every number they
// draw comes from `random`, so one seed carves one maze.
namespace generate {

// Carves a perfect maze: one route between any two cells. Leaves every cell
// marked, as the searches for the ends expect. `work` is room for the
// carving's stack or frontier, reused to spare allocations.
void carve(Grid& grid, Carving carving, Random& random, std::vector<std::uint32_t>& work);

// Opens each dead end, with the given chance in percent, into a neighbour it
// is not yet open to, preferring a neighbour that is a dead end too.
void braid(Grid& grid, Random& random, std::int32_t percent);

} // namespace generate
