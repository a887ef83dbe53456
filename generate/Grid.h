#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace generate {

// The grid of cells: one byte each, whether the wall to the east and the
// wall to the south are open, and two marks for the searches.
enum : std::uint8_t { openEast = 1, openSouth = 2, marked = 4, queued = 8 };
enum Direction { east, south, west, north };

class Grid {
public:
    Grid(std::int32_t cols, std::int32_t rows)
        : cols_(cols), rows_(rows), cells_(std::size_t(cols) * std::size_t(rows), 0)
    {}

    std::int32_t cols() const { return cols_; }
    std::int32_t rows() const { return rows_; }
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

// The start and finish cells, and the steps between them along the passages.
struct Ends {
    std::uint32_t start;
    std::uint32_t finish;
    std::int64_t distance;
};

} // namespace generate
