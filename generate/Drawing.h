#pragma once

#include "Generate.h"
#include "Geometry.h"
#include "Grid.h"

// The carved grid as pixels in the four colours of the parameters.
namespace generate {

// The picture as the game opens it: walls, floor, the start and finish
// cells in their colours and the three key pixels in the top row. Throws
// EWin32Error when the picture's memory cannot be had.
Picture drawMaze(const Grid& grid, const Geometry& g, const Params& p, const Ends& ends);

} // namespace generate
