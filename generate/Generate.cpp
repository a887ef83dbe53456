#include "Generate.h"

#include "Carving.h"
#include "Drawing.h"
#include "Geometry.h"
#include "Grid.h"
#include "Random.h"
#include "Route.h"

#include <cstdio>
#include <vector>

// The stages in their order: the sizes from the parameters (Geometry), the
// passages carved in a grid of cells (Grid, Carving), the ends placed along
// them and the cells drawn as pixels (Route, Drawing), the route measured on
// those pixels (Route).
namespace generate {

std::string colorName(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(red(c)), unsigned(green(c)), unsigned(blue(c)));
    return text;
}

// Goes through the same checks as generateMaze and throws the same BadParameters, but carves and
// draws nothing.
Size pictureSize(const Params& params) { return geometryOf(params).picture; }

Maze generateMaze(const Params& p)
{
    const Geometry g = geometryOf(p);
    const std::int32_t cols = std::int32_t(g.widths.size());
    const std::int32_t rows = std::int32_t(g.heights.size());
    Grid grid(cols, rows);
    Random random(p.seed);
    std::vector<std::uint32_t> work;
    work.reserve(grid.count());
    carve(grid, p.carving, random, work);
    braid(grid, random, p.braid);
    const Ends ends = farApart(grid, work);
    // Freed before the picture is allocated: the peak is the picture and the grid.
    work = {};

    Maze maze;
    maze.picture = drawMaze(grid, g, p, ends);
    maze.cells = {cols, rows};
    maze.start = {std::int32_t(ends.start % std::uint32_t(cols)), std::int32_t(ends.start / std::uint32_t(cols))};
    maze.finish = {std::int32_t(ends.finish % std::uint32_t(cols)), std::int32_t(ends.finish / std::uint32_t(cols))};
    maze.routeCells = ends.distance;
    for (std::uint32_t a = 0; a < grid.count(); ++a)
        maze.deadEnds += grid.openings(a) == 1;
    maze.routeSteps = pixelRoute(maze.picture, p.colors);
    return maze;
}

} // namespace generate
