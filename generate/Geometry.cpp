/*
 * Checks the parameters and turns them into corridor widths, corridor heights and a picture size.
 * The plain ranges are checked first, because the later arithmetic divides by corridor plus wall
 * and multiplies by the number of cells. A size in cells fixes the picture, while a size in pixels
 * fixes how many cells fit and spreads the remainder. Every refusal is a BadParameters exception
 * whose message names the offending values, and the picture bounds are checked before the width
 * and height lists are filled.
 */
#include "Geometry.h"

#include "Random.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace generate {

namespace {

// The leftover-pixel and corridor-width draws have a stream of their own,
// so that a size given in pixels and the same size given in cells carve alike.
constexpr std::uint64_t widthStream = 0x57494454485321u;

std::string number(std::int64_t n) { return std::to_string(n); }

std::string sizeText(std::int64_t w, std::int64_t h, const char* unit)
{
    return number(w) + " x " + number(h) + " " + unit;
}

[[noreturn]] void refuse(const std::string& message) { throw BadParameters(message); }

// The range check comes first because the distance looks at red, green and blue only and would
// miss anything in the higher bits.
void checkColors(const Params& p)
{
    const Colors& c = p.colors;
    const std::array<std::pair<const char*, TColor>, 4> named{
        {{"wall", c.wall}, {"start", c.start}, {"finish", c.finish}, {"floor", c.floor}}};
    for (const auto& [name, value] : named)
        if (value > 0xFFFFFF)
            refuse(std::string("the ") + name + " colour is not a colour of red, green and blue");
    for (std::size_t a = 0; a < named.size(); ++a)
        for (std::size_t b = a + 1; b < named.size(); ++b) {
            const TColor x = named[a].second;
            const TColor y = named[b].second;
            // The largest difference in a single channel counts, so one channel far enough apart
            // is sufficient. Blue 128 against 176, with red and green equal, is 48 and refused;
            // 177 is 49 and passes.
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

// Takes 64-bit sides so that a product too large for the picture's 32-bit size arrives here whole
// and is refused. The text in `what` opens the message and has to read as its subject.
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
    // Each corridor gets the difference between two neighbouring rounded-down shares, so the
    // shares add up to `extra` exactly. Five pixels over three corridors give the running totals
    // 1, 3 and 5, hence 1, 2 and 2 more.
    std::vector<std::int32_t> out(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        out[std::size_t(i)] = corridor + std::int32_t(extra * (i + 1) / count - extra * i / count);
    return out;
}

} // namespace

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
    // Zero turns the range off. Any other value turns it on, even one equal to the corridor, and
    // brings the limits on layout and size below.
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
        // Both factors come from 32-bit values, so the 64-bit product cannot overflow.
        if (cols < 1 || rows < 1 || cols * rows < 2)
            refuse("a maze needs at least 2 cells, one for the start and one for the finish, not "
                   + sizeText(cols, rows, "cells"));
        const std::string what = sizeText(cols, rows, "cells");
        if (p.layout == Layout::diagonal) {
            // A rectangle turned by 45 degrees is as wide and as high as half the sum of its
            // sides, which makes the picture square whatever the grid's shape. The margins and the
            // extra pixel must stay in step with the shifts in drawDiagonal.
            const std::int64_t span = (cols * pitch + p.wall + rows * pitch + p.wall) / 2 + 2 * diagonalMargin + 1;
            checkPictureBounds(span, span, what);
            g.widths.assign(std::size_t(cols), p.corridor);
            g.heights.assign(std::size_t(rows), p.corridor);
            g.picture = {std::int32_t(span), std::int32_t(span)};
            // Returns early because the sums at the end hold only for corridors laid along the
            // pixel rows and columns.
            return g;
        }
        const std::int32_t widest = ranged ? p.corridorMax : p.corridor;
        // Varying corridors are checked as if all had the greatest width, so whether a size is
        // accepted never depends on the seed.
        checkPictureBounds(cols * (widest + p.wall) + p.wall, rows * (widest + p.wall) + p.wall, what);
        if (ranged) {
            Random widths(p.seed ^ widthStream);
            // Both ends count: from 8 to 12 there are 5 widths. Columns draw before rows, and
            // swapping the loops would change the picture of a seed.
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
        // Each cell takes a corridor and the wall after it, and one more wall opens the row. At
        // 640 pixels with corridor 12 and wall 4 that is 636 / 16 = 39 cells. A picture narrower
        // than the wall divides to 0 and is refused below.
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
        // What the whole cells leave over widens the corridors, never the walls. In the 640-pixel
        // example 636 - 39 * 16 = 12, so 12 of the 39 corridors become 13 wide.
        g.widths = spread(cols, p.corridor, px.width - p.wall - cols * pitch);
        g.heights = spread(rows, p.corridor, px.height - p.wall - rows * pitch);
    }
    // Summing the actual widths gives the true size for varying corridors, and for a size in
    // pixels comes back to the request: 4 + 39 * 16 + 12 = 640. The sums cannot exceed what
    // checkPictureBounds accepted.
    std::int64_t w = p.wall;
    for (std::int32_t x : g.widths)
        w += x + p.wall;
    std::int64_t h = p.wall;
    for (std::int32_t y : g.heights)
        h += y + p.wall;
    g.picture = {std::int32_t(w), std::int32_t(h)};
    return g;
}

} // namespace generate
