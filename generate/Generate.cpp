/*
 * Makes a maze from a set of parameters: checks them, carves passages into a grid of cells, picks
 * two far cells as start and finish, and paints the picture. Bad parameters are refused first, so
 * the later steps work on sizes known to fit. The steps share the grid and its `marked` bits:
 * carving must leave the bit set on every cell, which the two searches for the ends rely on.
 * Random draws come from the seed in a fixed order, so adding or moving one changes the maze a
 * seed gives. At the end the finished picture is searched for its route in pointer steps.
 */
#include "Generate.h"

#include "Random.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace generate {

namespace {

// The leftover-pixel and corridor-width draws have a stream of their own,
// so that a size given in pixels and the same size given in cells carve alike.
constexpr std::uint64_t widthStream = 0x57494454485321u;
// Open floor between the diagonal grid and the picture's edge.
constexpr std::int32_t diagonalMargin = 4;

std::string number(std::int64_t n) { return std::to_string(n); }

std::string sizeText(std::int64_t w, std::int64_t h, const char* unit)
{
    return number(w) + " x " + number(h) + " " + unit;
}

[[noreturn]] void refuse(const std::string& message) { throw BadParameters(message); }

// The widths of the columns and the heights of the rows of cells, and the
// picture they make.
struct Geometry {
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
    Size picture;
};

void checkColors(const Params& p)
{
    const Colors& c = p.colors;
    const std::array<std::pair<const char*, TColor>, 4> named{
        {{"wall", c.wall}, {"start", c.start}, {"finish", c.finish}, {"floor", c.floor}}};
    for (const auto& [name, value] : named)
        if (value > 0xFFFFFF)
            refuse(std::string("the ") + name + " colour is not a colour of red, green and blue");
    // Each pair is compared once. The distance is the largest difference in one channel, so
    // #00FF00 and #FF0000 are 255 apart.
    for (std::size_t a = 0; a < named.size(); ++a)
        for (std::size_t b = a + 1; b < named.size(); ++b) {
            const TColor x = named[a].second;
            const TColor y = named[b].second;
            const int distance = std::max({std::abs(red(x) - red(y)), std::abs(green(x) - green(y)),
                                           std::abs(blue(x) - blue(y))});
            if (distance < minColorDistance)
                refuse(std::string("the ") + named[b].first + " colour " + colorName(y) + " is too close to the "
                       + named[a].first + " colour " + colorName(x) + ": the four colours must differ by at least "
                       + number(minColorDistance) + " in red, green or blue");
        }
    if (p.sameKeys && (c.start != clLime || c.finish != clRed))
        refuse("with all three key pixels in the wall colour the game plays a start of #00FF00 and a finish of "
               "#FF0000, so those must be the start and finish colours");
}

void checkPictureBounds(std::int64_t w, std::int64_t h, const std::string& what)
{
    if (!Picture::fits(w, h))
        refuse(what + " make a picture of " + sizeText(w, h, "pixels")
               + ", beyond the largest the game opens: " + number(Picture::maxSide) + " pixels a side and "
               + number(Picture::maxPixels) + " in all");
}

// Spreads `extra` pixels over `count` corridors as evenly as integers allow.
std::vector<std::int32_t> spread(std::int64_t count, std::int32_t corridor, std::int64_t extra)
{
    std::vector<std::int32_t> out(static_cast<std::size_t>(count));
    // Corridor i gets the difference of two rounded-down running totals, so the shares add up to
    // `extra` exactly. With 5 pixels over 3 corridors the totals are 1, 3 and 5, and the shares 1,
    // 2 and 2.
    for (std::int64_t i = 0; i < count; ++i)
        out[std::size_t(i)] = corridor + std::int32_t(extra * (i + 1) / count - extra * i / count);
    return out;
}

// Checks the parameters and lays out columns, rows and picture in one place, for pictureSize and
// generateMaze alike; what it refuses is thrown as BadParameters. The limits on corridor and wall
// come first, since the pitch made of them is a divisor later and must not be 0.
Geometry geometryOf(const Params& p)
{
    if (p.corridor < 1)
        refuse("the corridor must be at least 1 pixel wide, not " + number(p.corridor));
    if (p.wall < 1)
        refuse("the wall must be at least 1 pixel thick, not " + number(p.wall));
    if (p.corridor > maxCorridor)
        refuse("the corridor may be at most " + number(maxCorridor) + " pixels wide, not " + number(p.corridor));
    if (p.wall > maxWall)
        refuse("the wall may be at most " + number(maxWall) + " pixels thick, not " + number(p.wall));
    const bool ranged = p.corridorMax != 0;
    if (ranged && (p.corridorMax < p.corridor || p.corridorMax > maxCorridor))
        refuse("the widest corridor, " + number(p.corridorMax) + " pixels, must lie between the narrowest, "
               + number(p.corridor) + ", and " + number(maxCorridor));
    if (p.braid < 0 || p.braid > 100)
        refuse("the share of dead ends braided is a percentage from 0 to 100, not " + number(p.braid));
    if (p.cells && p.pixels)
        refuse("give the size in cells or in pixels, not both");
    if (p.layout == Layout::diagonal) {
        if (p.corridor < 2 || p.wall < 2)
            refuse("the diagonal layout needs corridors and walls at least 2 pixels across: 1 pixel across a "
                   "diagonal is pixels touching at their corners only, which the pointer slips between");
        if (!p.cells)
            refuse("the diagonal layout takes its size in cells");
    }
    if (ranged && (p.pixels || p.layout == Layout::diagonal || !p.cells))
        refuse("corridors of varying width need the square layout and a size in cells");
    checkColors(p);

    const std::int64_t pitch = std::int64_t(p.corridor) + p.wall;
    Geometry g;
    if (p.cells) {
        const std::int64_t cols = p.cells->width;
        const std::int64_t rows = p.cells->height;
        if (cols < 1 || rows < 1 || cols * rows < 2)
            refuse("a maze needs at least 2 cells, one for the start and one for the finish, not "
                   + sizeText(cols, rows, "cells"));
        const std::string what = sizeText(cols, rows, "cells");
        if (p.layout == Layout::diagonal) {
            // One pixel step along x or y moves both u = x + y and v = x - y by one, so the turned
            // grid spans half the sum of its two sides across and down. With 2 by 2 cells,
            // corridor 2 and wall 2, each side is 10 steps and the picture 10 + 8 + 1 = 19 pixels
            // a side.
            const std::int64_t span = (cols * pitch + p.wall + rows * pitch + p.wall) / 2 + 2 * diagonalMargin + 1;
            checkPictureBounds(span, span, what);
            g.widths.assign(std::size_t(cols), p.corridor);
            g.heights.assign(std::size_t(rows), p.corridor);
            g.picture = {std::int32_t(span), std::int32_t(span)};
            return g;
        }
        // The bounds are tested as if each corridor had the greatest width, so whether a size is
        // accepted does not hang on the seed. For 10 cells, corridors of 5 to 9 and walls of 2,
        // the test takes 10 * 11 + 2 = 112 pixels.
        const std::int32_t widest = ranged ? p.corridorMax : p.corridor;
        checkPictureBounds(cols * (widest + p.wall) + p.wall, rows * (widest + p.wall) + p.wall, what);
        if (ranged) {
            Random widths(p.seed ^ widthStream);
            const std::uint32_t choices = std::uint32_t(p.corridorMax - p.corridor + 1);
            for (std::int64_t i = 0; i < cols; ++i)
                g.widths.push_back(p.corridor + std::int32_t(widths.below(choices)));
            for (std::int64_t j = 0; j < rows; ++j)
                g.heights.push_back(p.corridor + std::int32_t(widths.below(choices)));
        } else {
            g.widths.assign(std::size_t(cols), p.corridor);
            g.heights.assign(std::size_t(rows), p.corridor);
        }
    } else {
        const Size px = p.pixels.value_or(defaultPixels);
        if (px.width < 1 || px.height < 1)
            refuse("a picture of " + sizeText(px.width, px.height, "pixels") + " has no pixels");
        checkPictureBounds(px.width, px.height, "a size of " + sizeText(px.width, px.height, "pixels"));
        const std::int64_t cols = (px.width - p.wall) / pitch;
        const std::int64_t rows = (px.height - p.wall) / pitch;
        const std::string cell = number(pitch + p.wall) + " x " + number(pitch + p.wall)
                                 + " pixels: a corridor of " + number(p.corridor) + " and a wall of "
                                 + number(p.wall) + " on each side";
        if (cols < 1 || rows < 1)
            refuse(sizeText(px.width, px.height, "pixels") + " is smaller than one cell with its walls (" + cell + ")");
        if (cols * rows < 2)
            refuse(sizeText(px.width, px.height, "pixels") + " holds one cell only (" + cell
                   + "); a maze needs 2, one for the start and one for the finish");
        // The remainder, less than one pitch, goes into the corridors, so the picture gets exactly
        // the size asked for. At a width of 100, corridor 8 and wall 2, 9 cells take 92 pixels
        // with their walls; of the 8 left, each corridor but the first gets one.
        g.widths = spread(cols, p.corridor, px.width - p.wall - cols * pitch);
        g.heights = spread(rows, p.corridor, px.height - p.wall - rows * pitch);
    }
    std::int64_t w = p.wall;
    for (std::int32_t x : g.widths)
        w += x + p.wall;
    std::int64_t h = p.wall;
    for (std::int32_t y : g.heights)
        h += y + p.wall;
    g.picture = {std::int32_t(w), std::int32_t(h)};
    return g;
}

// The grid of cells: one byte each, whether the wall to the east and the
// wall to the south are open, and two marks for the searches.
enum : std::uint8_t { openEast = 1, openSouth = 2, marked = 4, queued = 8 };
// The values serve as loop counters from 0 to 3, and north is the default case of the switches
// below. The order decides which direction a random index picks, so changing it changes the maze
// of a seed.
enum Direction { east, south, west, north };

// Cells are numbered row by row: with 5 columns, cell 7 is column 2 of row 1. Each inner wall is
// stored once, with the cell to its west or north, so a cell's own west and north walls are read
// from its neighbours. The outer walls have no use of a bit: neighbour() finds nothing behind
// them.
class Grid {
public:
    Grid(std::int32_t cols, std::int32_t rows)
        : cols_(cols), rows_(rows), cells_(std::size_t(cols) * std::size_t(rows), 0)
    {}

    std::int32_t cols() const { return cols_; }
    std::uint32_t count() const { return std::uint32_t(cells_.size()); }
    std::uint8_t& operator[](std::uint32_t a) { return cells_[a]; }
    std::uint8_t operator[](std::uint32_t a) const { return cells_[a]; }

    // The neighbour of `a` in direction d, if the grid has one.
    bool neighbour(std::uint32_t a, int d, std::uint32_t& n) const
    {
        const std::int32_t x = std::int32_t(a % std::uint32_t(cols_));
        const std::int32_t y = std::int32_t(a / std::uint32_t(cols_));
        switch (d) {
        case east:
            // Without this test the last cell of a row would run on into the first of the next.
            if (x + 1 >= cols_)
                return false;
            n = a + 1;
            return true;
        case south:
            if (y + 1 >= rows_)
                return false;
            n = a + std::uint32_t(cols_);
            return true;
        case west:
            if (x == 0)
                return false;
            n = a - 1;
            return true;
        default:
            if (y == 0)
                return false;
            n = a - std::uint32_t(cols_);
            return true;
        }
    }

    // The neighbour must exist, so neighbour() is asked first: in the first column the west case
    // would read the end of the row above, and for cell 0 it would read before the array.
    bool isOpen(std::uint32_t a, int d) const
    {
        switch (d) {
        case east:
            return cells_[a] & openEast;
        case south:
            return cells_[a] & openSouth;
        case west:
            return cells_[a - 1] & openEast;
        default:
            return cells_[a - std::uint32_t(cols_)] & openSouth;
        }
    }

    // Opens the wall between `a` and its neighbour in direction d.
    void open(std::uint32_t a, int d)
    {
        switch (d) {
        case east:
            cells_[a] |= openEast;
            break;
        case south:
            cells_[a] |= openSouth;
            break;
        case west:
            cells_[a - 1] |= openEast;
            break;
        default:
            cells_[a - std::uint32_t(cols_)] |= openSouth;
            break;
        }
    }

    int openings(std::uint32_t a) const
    {
        int n = 0;
        std::uint32_t b;
        for (int d = 0; d < 4; ++d)
            n += neighbour(a, d, b) && isOpen(a, d);
        return n;
    }

private:
    std::int32_t cols_;
    std::int32_t rows_;
    std::vector<std::uint8_t> cells_;
};

// Depth-first from the top-left cell, each step to a random unvisited
// neighbour, back along the way when there is none.
void carveWinding(Grid& grid, Random& random, std::vector<std::uint32_t>& stack)
{
    // Every cell is pushed once, when it is marked, and opened to the cell it was reached from: n
    // cells make n - 1 openings and no loop. The explicit stack keeps a long passage from nesting
    // calls as deep as the grid has cells.
    stack.clear();
    grid[0] |= marked;
    stack.push_back(0);
    while (!stack.empty()) {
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
        // The loop above left in n the last neighbour it looked at, not the one drawn.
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
    // Takes a cell into the maze and puts its neighbours on the frontier. The `queued` bit keeps a
    // cell that touches several maze cells from being listed twice.
    const auto enlist = [&](std::uint32_t a) {
        grid[a] |= marked;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && !(grid[n] & (marked | queued))) {
                grid[n] |= queued;
                frontier.push_back(n);
            }
    };
    enlist(0);
    while (!frontier.empty()) {
        const std::size_t pick = random.below(std::uint32_t(frontier.size()));
        const std::uint32_t a = frontier[pick];
        frontier[pick] = frontier.back();
        frontier.pop_back();
        std::array<int, 4> inside;
        int count = 0;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && (grid[n] & marked))
                inside[std::size_t(count++)] = d;
        // `count` is at least 1, for a cell gets onto the frontier only through a neighbour in the
        // maze. One wall only is opened, which keeps the maze free of loops.
        grid.open(a, inside[random.below(std::uint32_t(count))]);
        grid[a] &= std::uint8_t(~queued);
        enlist(a);
    }
}

// One corridor round the grid's edge and inwards, ring by ring.
void carveSpiral(Grid& grid, std::int32_t rows)
{
    // The four bounds close in by one after each ring, and (x, y) is the cell the walk stands on.
    // In a 3 by 3 grid the walk goes 0, 1, 2, 5, 8, 7, 6, 3, 4.
    std::int32_t left = 0, top = 0, right = grid.cols() - 1, bottom = rows - 1;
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
    while (left <= right && top <= bottom) {
        for (std::int32_t i = left; i <= right; ++i)
            step(i, top);
        for (std::int32_t j = top + 1; j <= bottom; ++j)
            step(right, j);
        // A ring of one row is finished by the run along the top; without the test the walk would
        // turn back over it. The next test does the same for a ring of one column.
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

// Opens each dead end, with the given chance, into a neighbour it is not yet
// open to, preferring a neighbour that is a dead end too.
void braid(Grid& grid, Random& random, std::int32_t percent)
{
    if (percent == 0)
        return;
    // Openings are counted anew for each cell, so a dead end already joined by an earlier one is
    // left alone. A percentage of 100 takes each dead end met, as the draw is 0 to 99.
    for (std::uint32_t a = 0; a < grid.count(); ++a) {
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
        // One opening between two dead ends removes both. A dead end whose only neighbour is
        // already open, as at the ends of a maze one cell high, has no closed wall to open and
        // stays.
        if (deadEndCount > 0)
            grid.open(a, deadEnds[random.below(std::uint32_t(deadEndCount))]);
        else if (closedCount > 0)
            grid.open(a, closed[random.below(std::uint32_t(closedCount))]);
    }
}

// Breadth-first along the passages from `from`: the last cell reached and
// its distance. Each cell's `marked` bit is seen as "reached" when it equals
// `reachedWhenSet`, and flipped on reaching, so two searches in turn need no
// clearing between them.
std::pair<std::uint32_t, std::int64_t> farthest(Grid& grid, std::uint32_t from, bool reachedWhenSet,
                                                std::vector<std::uint32_t>& queue)
{
    // Before the call all cells must be on the not-reached side of the bit; afterwards all are on
    // the reached side, as the maze is connected.
    const auto reached = [&](std::uint32_t a) { return bool(grid[a] & marked) == reachedWhenSet; };
    queue.clear();
    queue.push_back(from);
    grid[from] ^= marked;
    std::size_t head = 0;
    std::size_t layerEnd = 1;
    std::int64_t distance = 0;
    std::uint32_t last = from;
    while (head < queue.size()) {
        // The queue holds one distance after another, and `layerEnd` is where the current one
        // stops. In a passage of 3 cells searched from one end, `head` meets it at 1 and at 2, so
        // the distance is 2.
        if (head == layerEnd) {
            ++distance;
            layerEnd = queue.size();
        }
        const std::uint32_t a = queue[head++];
        last = a;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && grid.isOpen(a, d) && !reached(n)) {
                grid[n] ^= marked;
                queue.push_back(n);
            }
    }
    return {last, distance};
}

struct Ends {
    std::uint32_t start;
    std::uint32_t finish;
    std::int64_t distance;
};

// Two searches: the cell farthest from the corner, and the cell farthest
// from that one. In a perfect maze these are the ends of its longest route.
Ends farApart(Grid& grid, std::vector<std::uint32_t>& queue)
{
    // Carving left each cell marked, so the first search takes a clear bit as reached; it leaves
    // all bits clear, and the second takes a set one. The order of the two flags is therefore
    // fixed. A maze has at least 2 cells, so the ends differ. Once braiding has made loops, two
    // other cells may lie farther apart.
    const auto first = farthest(grid, 0, false, queue);
    const auto second = farthest(grid, first.first, true, queue);
    return {second.first, first.first, second.second};
}

// Builds one line of pixels at a time and copies it for the whole thickness of a wall or corridor.
// The lines fill the picture exactly, because its size is the sum of the same widths, heights and
// walls.
void drawSquare(Picture& picture, const Grid& grid, const Geometry& g, std::int32_t wall, const Colors& colors,
                const Ends& ends)
{
    const std::int32_t width = picture.width();
    const std::uint32_t wallWord = Picture::toStored(colors.wall);
    const std::uint32_t floorWord = Picture::toStored(colors.floor);
    const std::uint32_t cols = std::uint32_t(g.widths.size());
    const std::uint32_t rows = std::uint32_t(g.heights.size());
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
    std::uint32_t* out = picture.bits();
    const auto emit = [&](std::int32_t times) {
        for (std::int32_t k = 0; k < times; ++k) {
            std::memcpy(out, line.data(), line.size() * sizeof(std::uint32_t));
            out += width;
        }
    };
    const auto fill = [&](std::size_t& x, std::int32_t count, std::uint32_t word) {
        std::fill_n(line.begin() + std::ptrdiff_t(x), count, word);
        x += std::size_t(count);
    };
    for (std::uint32_t j = 0; j <= rows; ++j) {
        std::fill(line.begin(), line.end(), wallWord);
        // The first and last walls stay solid. Between two rows, floor shows where the cell above
        // is open to the south; the post at each corner is skipped and stays wall.
        if (j > 0 && j < rows) {
            std::size_t x = std::size_t(wall);
            for (std::uint32_t i = 0; i < cols; ++i) {
                const bool open = grid[(j - 1) * cols + i] & openSouth;
                fill(x, g.widths[i], open ? floorWord : wallWord);
                x += std::size_t(wall);
            }
        }
        emit(wall);
        if (j == rows)
            break;
        std::size_t x = 0;
        fill(x, wall, wallWord);
        for (std::uint32_t i = 0; i < cols; ++i) {
            const std::uint32_t a = j * cols + i;
            const std::uint32_t inside = a == ends.start    ? Picture::toStored(colors.start)
                                         : a == ends.finish ? Picture::toStored(colors.finish)
                                                            : floorWord;
            fill(x, g.widths[i], inside);
            fill(x, wall, i + 1 < cols && (grid[a] & openEast) ? floorWord : wallWord);
        }
        emit(g.heights[j]);
    }
}

// The grid turned by 45 degrees: u = x + y and v = x - y, shifted, are the
// grid's axes, so a wall `wall` steps thick in u or v stays solid against
// diagonal moves.
void drawDiagonal(Picture& picture, const Grid& grid, const Geometry& g, std::int32_t corridor, std::int32_t wall,
                  const Colors& colors, const Ends& ends)
{
    const std::int64_t pitch = std::int64_t(corridor) + wall;
    const std::int64_t cols = std::int64_t(g.widths.size());
    const std::int64_t rows = std::int64_t(g.heights.size());
    const std::int64_t spanU = cols * pitch + wall;
    const std::int64_t spanV = rows * pitch + wall;
    const std::uint32_t wallWord = Picture::toStored(colors.wall);
    const std::uint32_t floorWord = Picture::toStored(colors.floor);
    const std::int32_t size = picture.width();
    std::uint32_t* out = picture.bits();
    for (std::int64_t y = 0; y < size; ++y)
        for (std::int64_t x = 0; x < size; ++x) {
            // The shifts put the grid's corner u = v = 0 at x = 4, clear of the left edge. For
            // spans of 10, u = x + y - 13 and v = x - y + 5, so that corner is pixel (4, 9).
            const std::int64_t u = x + y - spanV / 2 - 2 * diagonalMargin;
            const std::int64_t v = x - y + spanV / 2;
            std::uint32_t word = wallWord;
            // Pixels outside the grid keep the wall colour, which gives the picture the solid edge
            // pixelRoute() needs.
            if (u >= 0 && u < spanU && v >= 0 && v < spanV) {
                const std::int64_t i = u / pitch, lu = u % pitch;
                const std::int64_t j = v / pitch, lv = v % pitch;
                // The spans end with a closing wall beyond the last cell, where i equals cols or j
                // equals rows; it belongs to no cell and keeps the wall colour.
                if (i < cols && j < rows) {
                    const std::uint32_t a = std::uint32_t(j * cols + i);
                    const bool inUWall = lu < wall;
                    const bool inVWall = lv < wall;
                    if (inUWall && inVWall)
                        word = wallWord;
                    else if (inUWall)
                        word = i > 0 && (grid[a - 1] & openEast) ? floorWord : wallWord;
                    else if (inVWall)
                        word = j > 0 && (grid[a - std::uint32_t(cols)] & openSouth) ? floorWord : wallWord;
                    else
                        word = a == ends.start    ? Picture::toStored(colors.start)
                               : a == ends.finish ? Picture::toStored(colors.finish)
                                                  : floorWord;
                }
            }
            *out++ = word;
        }
}

// The shortest route in pointer steps from a start pixel to a finish pixel,
// breadth-first over the pixels, as the game plays the picture: the key
// pixels (1, 0) and (2, 0) count as wall. The picture's edge is all wall,
// so no open pixel lies on it and its neighbours need no bounds tests.
std::int64_t pixelRoute(const Picture& picture, const Colors& colors)
{
    const std::int64_t w = picture.width();
    const std::int64_t h = picture.height();
    const std::uint32_t* px = picture.bits();
    const std::uint32_t wallWord = Picture::toStored(colors.wall);
    const std::uint32_t startWord = Picture::toStored(colors.start);
    const std::uint32_t finishWord = Picture::toStored(colors.finish);
    const auto blocked = [&](std::int64_t i) { return px[i] == wallWord || i == 1 || i == 2; };
    // The search below steps to neighbours without bounds tests, so an open edge pixel would take
    // it outside the maps or over to another row.
    for (std::int64_t x = 0; x < w; ++x)
        if (!blocked(x) || !blocked((h - 1) * w + x))
            throw std::logic_error("a generated maze has an open pixel on its top or bottom edge");
    for (std::int64_t y = 0; y < h; ++y)
        if (!blocked(y * w) || !blocked(y * w + w - 1))
            throw std::logic_error("a generated maze has an open pixel on its left or right edge");

    // The search reads two maps of a bit a pixel, made in one pass over the
    // picture, each word of the open pixels not reached yet beside its word
    // of the finish pixels; the picture itself, 16 times larger, is not read
    // again (up to 15% less time for the whole tool, 3% more memory).
    const std::int64_t n = w * h;
    const std::size_t words = std::size_t((n + 63) / 64);
    // Pixel i is bit i & 63 of word 2 * (i >> 6), with its finish bit in the word after. For pixel
    // 200 that is bit 8 of words 6 and 7.
    std::vector<std::uint64_t> maps(2 * words, 0);
    std::vector<std::uint32_t> layer, next;
    for (std::int64_t base = 0; base < n; base += 64) {
        std::uint64_t open = 0, ends = 0;
        const std::int64_t count = std::min<std::int64_t>(64, n - base);
        for (std::int64_t k = 0; k < count; ++k) {
            const std::uint32_t word = px[base + k];
            open |= std::uint64_t(word != wallWord) << k;
            ends |= std::uint64_t(word == finishWord) << k;
            if (word == startWord && base + k != 1 && base + k != 2)
                layer.push_back(std::uint32_t(base + k));
        }
        maps[2 * std::size_t(base >> 6)] = open;
        maps[2 * std::size_t(base >> 6) + 1] = ends;
    }
    // Takes pixels 1 and 2 out of both maps, since their colours may be those of start and finish.
    maps[0] &= ~std::uint64_t{0b110};
    maps[1] &= ~std::uint64_t{0b110};
    // An open bit is cleared once its pixel is in a layer, so no pixel is listed twice.
    for (const std::uint32_t i : layer)
        maps[2 * (i >> 6)] &= ~(std::uint64_t{1} << (i & 63));
    const std::array<std::int64_t, 8> steps{-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    for (std::int64_t distance = 1; !layer.empty(); ++distance) {
        next.clear();
        for (const std::uint32_t i : layer)
            for (const std::int64_t s : steps) {
                const std::uint64_t j = std::uint64_t(std::int64_t(i) + s);
                std::uint64_t* word = &maps[2 * (j >> 6)];
                const std::uint64_t bit = std::uint64_t{1} << (j & 63);
                if (!(*word & bit))
                    continue;
                // Layers grow by one step at a time, so the first finish pixel met is at the
                // shortest distance.
                if (word[1] & bit)
                    return distance;
                *word &= ~bit;
                next.push_back(std::uint32_t(j));
            }
        layer.swap(next);
    }
    throw std::logic_error("a generated maze has no route from its start to its finish");
}

} // namespace

std::string colorName(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(red(c)), unsigned(green(c)), unsigned(blue(c)));
    return text;
}

// Goes through the same checks as generateMaze and throws the same BadParameters, but carves and
// draws nothing.
Size pictureSize(const Params& params) { return geometryOf(params).picture; }

// The order matters: the ends are sought after braiding, which changes the distances, and the key
// pixels are set after drawing, which would paint over them.
Maze generateMaze(const Params& p)
{
    const Geometry g = geometryOf(p);
    const std::int32_t cols = std::int32_t(g.widths.size());
    const std::int32_t rows = std::int32_t(g.heights.size());
    Grid grid(cols, rows);
    Random random(p.seed);
    // One buffer serves as stack, frontier and search queue; none of them holds a cell twice at
    // once, so the reserved size is enough.
    std::vector<std::uint32_t> work;
    work.reserve(grid.count());
    switch (p.carving) {
    case Carving::winding:
        carveWinding(grid, random, work);
        break;
    case Carving::branching:
        carveBranching(grid, random, work);
        break;
    case Carving::spiral:
        carveSpiral(grid, rows);
        // The spiral carves without marks, but farApart() needs every cell marked.
        for (std::uint32_t a = 0; a < grid.count(); ++a)
            grid[a] |= marked;
        break;
    }
    braid(grid, random, p.braid);
    const Ends ends = farApart(grid, work);
    work = {};

    Maze maze;
    // The pixels start undefined, so the drawing must write each of them; both layouts do.
    maze.picture = Picture::uninitializedBitmap(g.picture.width, g.picture.height);
    if (p.layout == Layout::diagonal)
        drawDiagonal(maze.picture, grid, g, p.corridor, p.wall, p.colors, ends);
    else
        drawSquare(maze.picture, grid, g, p.wall, p.colors, ends);
    maze.picture.setPixel(1, 0, p.sameKeys ? p.colors.wall : p.colors.start);
    maze.picture.setPixel(2, 0, p.sameKeys ? p.colors.wall : p.colors.finish);

    maze.cells = {cols, rows};
    maze.start = {std::int32_t(ends.start % std::uint32_t(cols)), std::int32_t(ends.start / std::uint32_t(cols))};
    maze.finish = {std::int32_t(ends.finish % std::uint32_t(cols)), std::int32_t(ends.finish / std::uint32_t(cols))};
    maze.routeCells = ends.distance;
    for (std::uint32_t a = 0; a < grid.count(); ++a)
        maze.deadEnds += grid.openings(a) == 1;
    // Measured on the finished picture, so it also throws when the start does not reach the finish
    // in pixels.
    maze.routeSteps = pixelRoute(maze.picture, p.colors);
    return maze;
}

} // namespace generate
