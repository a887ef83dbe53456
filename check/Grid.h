#pragma once

#include "LargeArray.h"
#include "MazeCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The maze as the searches see it, and the per-pixel tables beside it.
namespace check {

// The neighbours of a pixel, as (dx, dy), in the order the grid numbers them.
constexpr std::array<std::array<int, 2>, 8> neighbourSteps = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

constexpr std::size_t stepIndex(int dx, int dy)
{
    for (std::size_t k = 0; k < neighbourSteps.size(); ++k)
        if (neighbourSteps[k][0] == dx && neighbourSteps[k][1] == dy)
            return k;
    return neighbourSteps.size();
}

constexpr bool isDiagonal(std::size_t k) { return neighbourSteps[k][0] != 0 && neighbourSteps[k][1] != 0; }

// The distance of a pixel with no wall anywhere. Above any real distance (a
// side is at most 32767 pixels) with room for one more step, so the passes
// of wallDistance add without a test.
constexpr std::uint16_t noWall = 40000;
static_assert(noWall > Picture::maxSide + 1 && noWall < 0xFFFF);

// The maze as the searches see it: one byte per pixel, the picture framed by
// a ring of one cell so that every pixel has eight neighbours to look at
// without bounds checks. The low four bits say what the pixel is; the high
// four are a mark the searches leave, one search after the other, so a
// search reads one byte per neighbour and needs no array of its own.
class Grid {
public:
    Grid(const Picture& picture, const KeyColors& keys, MazeFacts& facts)
        : width_(picture.width()), height_(picture.height()), stride_(std::size_t(width_) + 2),
          cells_(stride_ * (std::size_t(height_) + 2), ringBit)
    {
        for (std::size_t k = 0; k < neighbourSteps.size(); ++k)
            offsets_[k] = neighbourSteps[k][1] * std::ptrdiff_t(stride_) + neighbourSteps[k][0];
        classify(picture, keys, facts);
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::size_t size() const { return cells_.size(); }
    // Cells from one row to the next, the ring included.
    std::size_t stride() const { return stride_; }

    std::size_t index(std::int32_t x, std::int32_t y) const
    {
        return (std::size_t(y) + 1) * stride_ + std::size_t(x) + 1;
    }
    Point point(std::size_t i) const { return {std::int32_t(i % stride_) - 1, std::int32_t(i / stride_) - 1}; }
    // The neighbour that step k (an index into neighbourSteps) leads to, and
    // the cell that step k came from.
    std::size_t neighbour(std::size_t i, std::size_t k) const { return std::size_t(std::ptrdiff_t(i) + offsets_[k]); }
    std::size_t cameFrom(std::size_t i, std::size_t k) const { return std::size_t(std::ptrdiff_t(i) - offsets_[k]); }

    bool isWall(std::size_t i) const { return cells_[i] & wallBit; }
    bool isStart(std::size_t i) const { return cells_[i] & startBit; }
    bool isFinish(std::size_t i) const { return cells_[i] & finishBit; }
    // Wall, or the ring outside the picture: no search steps there.
    bool isBlocked(std::size_t i) const { return cells_[i] & blockedBits; }
    // A start pixel the pointer can stand on (with the start colour equal to
    // the wall colour, every start pixel is wall).
    bool isFreeStart(std::size_t i) const { return (cells_[i] & (startBit | blockedBits)) == startBit; }
    // Open and not reached by any search yet.
    bool isUnreached(std::size_t i) const { return (cells_[i] & (blockedBits | markMask)) == 0; }
    // Whether any start (finish) pixel is open: without one, no search from
    // it or to it can find anything.
    bool hasFreeStart() const { return freeStarts_ != 0; }
    bool hasFreeFinish() const { return freeFinishes_ != 0; }
    // The pixels that are no key colour are not all of one colour: only
    // then can a shade lie between the wall and the floor.
    bool hasFloorShades() const { return floorShades_; }
    // The floor pixels not of the first floor pixel's colour, in reading
    // order, while they are at most one in 64 pixels; null when more.
    const std::vector<std::size_t>* fewShades() const { return shadesKept_ ? &shades_ : nullptr; }

    // Diagonal step k from i passes between two wall pixels that touch only
    // at their corners: the game's sweep of it reads neither.
    bool isCornerSqueeze(std::size_t i, std::size_t k) const
    {
        const std::size_t across = stepIndex(neighbourSteps[k][0], 0);
        const std::size_t down = stepIndex(0, neighbourSteps[k][1]);
        return isWall(neighbour(i, across)) && isWall(neighbour(i, down));
    }
    // Somewhere two open pixels meet only diagonally between two wall pixels.
    bool hasCornerSqueeze() const;

    // Calls f(i) for every start pixel the pointer can stand on, in reading
    // order. Start pixels are few beside the rest, so eight cells at a time
    // are passed over when none of them is start.
    template <typename F>
    void forEachFreeStart(F&& f) const
    {
        constexpr std::uint64_t startInEvery = 0x0101010101010101ull * startBit;
        const std::uint8_t* cells = cells_.data();
        const std::size_t n = cells_.size();
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, cells + i, sizeof eight);
            if ((eight & startInEvery) == 0)
                continue;
            for (std::size_t j = i; j < i + 8; ++j)
                if (isFreeStart(j))
                    f(j);
        }
        for (; i < n; ++i)
            if (isFreeStart(i))
                f(i);
    }

    std::uint8_t mark(std::size_t i) const { return cells_[i] >> markShift; }
    void setMark(std::size_t i, std::uint8_t m)
    {
        cells_[i] = std::uint8_t((cells_[i] & ~markMask) | (m << markShift));
    }

    // What a cell holds, for code that reads several cells at a time.
    enum Cell : std::uint8_t {
        wallBit = 1,
        startBit = 2,
        finishBit = 4,
        ringBit = 8, // the frame around the picture: not part of the maze
        blockedBits = wallBit | ringBit,
        markMask = 0xF0,
    };
    const std::uint8_t* cells() const { return cells_.data(); }

private:
    static constexpr std::uint8_t markShift = 4;

    // Which key colours a floor pixel is close to.
    enum Near : std::uint8_t {
        nearWallBit = 1,
        nearStartBit = 2,
        nearFinishBit = 4,
    };

    void classify(const Picture& picture, const KeyColors& keys, MazeFacts& facts);

    std::int32_t width_;
    std::int32_t height_;
    std::size_t stride_;
    LargeArray<std::uint8_t> cells_;
    std::array<std::ptrdiff_t, 8> offsets_{};
    std::int64_t freeStarts_ = 0;
    std::int64_t freeFinishes_ = 0;
    TColor firstFloor_ = clInvalid;
    bool floorShades_ = false;
    std::vector<std::size_t> shades_;
    bool shadesKept_ = true;
};

// The first few of a set of cells in reading order, which is the order of
// the grid's indices, and how many there are, for cells found in any order.
class FirstCells {
public:
    void add(std::size_t i)
    {
        ++count_;
        const auto at = std::lower_bound(first_.begin(), first_.end(), i);
        if (at - first_.begin() < std::ptrdiff_t(Places::kept)) {
            first_.insert(at, i);
            if (first_.size() > Places::kept)
                first_.pop_back();
        }
    }
    bool full() const { return first_.size() == Places::kept; }
    Places places(const Grid& g) const
    {
        Places p;
        for (const std::size_t i : first_)
            p.first.push_back(g.point(i));
        p.count = count_;
        return p;
    }

private:
    std::vector<std::size_t> first_;
    std::int64_t count_ = 0;
};

// How far along the way from colour a to colour b the colour c lies, as a
// blend of the two leaves it (0 a, 1 b), or a negative value when c is no
// such blend.
double blendShare(TColor c, TColor a, TColor b);

// The pixels of smoothed wall edges (MazeFacts::smoothedEdges). Marks them
// in the grid for a moment, so call it before any search.
Places smoothedEdges(Grid& g, const Picture& picture, const KeyColors& keys);

// Chessboard distance from every pixel to the nearest wall pixel, in the
// framed layout of the grid; noWall where the picture has no wall at all.
LargeArray<std::uint16_t> wallDistance(const Picture& picture, TColor wall);

} // namespace check
