/*
 * Turns a grid of closed cells into passages, then can open more walls to make loops. The two
 * random carvers share the caller's work vector, one as a stack and one as a frontier, and keep
 * their progress in flag bits beside the openings in the grid's own cells. Braiding comes after
 * carving, since it counts the openings of finished passages. The order of the random draws
 * decides the maze, so adding, dropping or moving one changes what a seed gives.
 */
#include "Carving.h"

#include <array>

namespace generate {

namespace {

// Depth-first from the top-left cell, each step to a random unvisited
// neighbour, back along the way when there is none.
void carveWinding(Grid& grid, Random& random, std::vector<std::uint32_t>& stack)
{
    stack.clear();
    grid[0] |= marked;
    stack.push_back(0);
    while (!stack.empty()) {
        // The cell stays on the stack until it has no unvisited neighbour left, so a later return
        // to it can start a branch. Cells are marked as they are pushed, so each goes in once and
        // no passage closes a loop.
        const std::uint32_t a = stack.back();
        std::array<int, 4> fresh;
        std::uint32_t n = 0;
        int count = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && !(grid[n] & marked))
                fresh[std::size_t(count++)] = d;
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = fresh[random.below(std::uint32_t(count))];
        // The scan moved n on past the chosen direction, so the neighbour is looked up again.
        grid.neighbour(a, d, n);
        grid.open(a, d);
        grid[n] |= marked;
        stack.push_back(n);
    }
}

// Randomised Prim: a random cell of the frontier joins the maze through a
// random wall to a cell already in it.
void carveBranching(Grid& grid, Random& random, std::vector<std::uint32_t>& frontier)
{
    frontier.clear();
    const auto enlist = [&](std::uint32_t a) {
        grid[a] |= marked;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && !(grid[n] & (marked | queued))) {
                // The flag keeps a cell from entering the frontier twice when several of its
                // neighbours join the maze.
                grid[n] |= queued;
                frontier.push_back(n);
            }
    };
    enlist(0);
    while (!frontier.empty()) {
        const std::size_t pick = random.below(std::uint32_t(frontier.size()));
        const std::uint32_t a = frontier[pick];
        // The last entry fills the gap, which spares shifting the rest; the order is free because
        // the pick is random.
        frontier[pick] = frontier.back();
        frontier.pop_back();
        std::array<int, 4> inside;
        int count = 0;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && (grid[n] & marked))
                inside[std::size_t(count++)] = d;
        // Count is at least 1 here: a cell is queued only by a neighbour that has just been
        // marked.
        grid.open(a, inside[random.below(std::uint32_t(count))]);
        grid[a] &= std::uint8_t(~queued);
        enlist(a);
    }
}

// One corridor round the grid's edge and inwards, ring by ring.
void carveSpiral(Grid& grid)
{
    std::int32_t left = 0, top = 0, right = grid.cols() - 1, bottom = grid.rows() - 1;
    std::int32_t x = 0, y = 0;
    const auto at = [&](std::int32_t i, std::int32_t j) { return std::uint32_t(j) * std::uint32_t(grid.cols()) + std::uint32_t(i); };
    const auto step = [&](std::int32_t i, std::int32_t j) {
        if (i == x && j == y)
            return;
        const int d = i > x ? east : i < x ? west : j > y ? south : north;
        grid.open(at(x, y), d);
        x = i;
        y = j;
    };
    // A ring ends one cell below its own first cell, so the next ring's first step goes east into
    // it. In 3 x 3 cells the first ring ends at (0, 1) and the next begins at (1, 1).
    while (left <= right && top <= bottom) {
        for (std::int32_t i = left; i <= right; ++i)
            step(i, top);
        for (std::int32_t j = top + 1; j <= bottom; ++j)
            step(right, j);
        if (top < bottom)
            for (std::int32_t i = right - 1; i >= left; --i)
                step(i, bottom);
        if (left < right)
            for (std::int32_t j = bottom - 1; j > top; --j)
                step(left, j);
        ++left;
        ++top;
        --right;
        --bottom;
    }
}

} // namespace

void carve(Grid& grid, Carving carving, Random& random, std::vector<std::uint32_t>& work)
{
    switch (carving) {
    case Carving::winding:
        carveWinding(grid, random, work);
        break;
    case Carving::branching:
        carveBranching(grid, random, work);
        break;
    case Carving::spiral:
        carveSpiral(grid);
        // The spiral sets no marks of its own, unlike the other two carvers.
        for (std::uint32_t a = 0; a < grid.count(); ++a)
            grid[a] |= marked;
        break;
    }
}

void braid(Grid& grid, Random& random, std::int32_t percent)
{
    if (percent == 0)
        return;
    for (std::uint32_t a = 0; a < grid.count(); ++a) {
        // The chance is drawn for dead ends only. Openings are counted afresh at each cell, so one
        // already joined by an earlier cell is passed over.
        if (grid.openings(a) != 1 || random.below(100) >= std::uint32_t(percent))
            continue;
        std::array<int, 4> closed, deadEnds;
        int closedCount = 0, deadEndCount = 0;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && !grid.isOpen(a, d)) {
                closed[std::size_t(closedCount++)] = d;
                if (grid.openings(n) == 1)
                    deadEnds[std::size_t(deadEndCount++)] = d;
            }
        // Joining two dead ends removes both with one opening. With no closed neighbour, as at the
        // end of a single row of cells, the dead end stays.
        if (deadEndCount > 0)
            grid.open(a, deadEnds[random.below(std::uint32_t(deadEndCount))]);
        else if (closedCount > 0)
            grid.open(a, closed[random.below(std::uint32_t(closedCount))]);
    }
}

} // namespace generate
