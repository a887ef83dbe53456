/*
 * Paints a carved grid into a bitmap that starts uninitialised, so both layouts must write every
 * pixel, walls included. The square layout builds one line of pixels at a time and repeats it
 * downwards; the diagonal one works out for each pixel which cell or wall it falls in. Both rely
 * on the picture size in the geometry having been worked out from the same corridors and walls.
 * The key pixels go in last, over the finished drawing.
 */
#include "Drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace generate {

namespace {

// Each turn of the outer loop paints the wall band above a row of cells and then the row itself;
// one extra turn paints the bottom border. The bands and rows add up to the picture's height
// exactly, which is what keeps the running output pointer inside the bitmap.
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
        // The first and last bands are the outer border and stay solid. Between them, a gap is
        // painted under each cell of the row above that is open to the south.
        if (j > 0 && j < rows) {
            std::size_t x = std::size_t(wall);
            for (std::uint32_t i = 0; i < cols; ++i) {
                const bool open = grid[(j - 1) * cols + i] & openSouth;
                fill(x, g.widths[i], open ? floorWord : wallWord);
                // Skipping the wall's width leaves the post between two gaps in the wall colour.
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
            // The last column has no neighbour to the east, so its wall is always the border.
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
            // These shifts put the grid's first corner at the left of the picture. With 2 x 2
            // cells, corridor 12 and wall 4, spanV is 36, and the pixel x = diagonalMargin, y = 18
            // + diagonalMargin gives u = 0 and v = 0. Columns then run down to the right and rows
            // up to the right.
            const std::int64_t u = x + y - spanV / 2 - 2 * diagonalMargin;
            const std::int64_t v = x - y + spanV / 2;
            std::uint32_t word = wallWord;
            // Negative values must be kept out before the divisions below, which round towards
            // zero and would put them in the first cell.
            if (u >= 0 && u < spanU && v >= 0 && v < spanV) {
                const std::int64_t i = u / pitch, lu = u % pitch;
                const std::int64_t j = v / pitch, lv = v % pitch;
                // An index equal to cols or rows is the closing wall past the last cell, which has
                // no cell to look up.
                if (i < cols && j < rows) {
                    const std::uint32_t a = std::uint32_t(j * cols + i);
                    // Each cell owns the wall on its low side, so the opening is read from the
                    // cell before it: a - 1 for east, a - cols for south.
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

} // namespace

Picture drawMaze(const Grid& grid, const Geometry& g, const Params& p, const Ends& ends)
{
    Picture picture = Picture::uninitializedBitmap(g.picture.width, g.picture.height);
    if (p.layout == Layout::diagonal)
        drawDiagonal(picture, grid, g, p.corridor, p.wall, p.colors, ends);
    else
        drawSquare(picture, grid, g, p.wall, p.colors, ends);
    // The key pixel at (0, 0) needs no call, as both layouts leave the wall colour there.
    picture.setPixel(1, 0, p.sameKeys ? p.colors.wall : p.colors.start);
    picture.setPixel(2, 0, p.sameKeys ? p.colors.wall : p.colors.finish);
    return picture;
}

} // namespace generate
