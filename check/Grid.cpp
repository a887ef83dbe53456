#include "Grid.h"

namespace check {

void Grid::classify(const Picture& picture, const KeyColors& keys, MazeFacts& facts)
{
    // A pixel is told from the key colours by three comparisons, which need
    // no branch: in noise of the key colours, a cache of the last colours
    // seen missed at every other pixel. Only the colours of the floor are
    // measured against the keys, and the last two of them are kept, as a
    // picture's floor is one colour or a few in long runs.
    struct Seen {
        TColor color;
        std::uint8_t near;
    };
    std::array<Seen, 2> seen{{{clInvalid, 0}, {clInvalid, 0}}};
    std::size_t older = 0;
    // Whether the near-start and near-finish pixels are all of one colour.
    TColor firstNearStart = clInvalid;
    TColor firstNearFinish = clInvalid;
    bool mixedNearStart = false;
    bool mixedNearFinish = false;
    const auto near = [](TColor c, TColor key) {
        return key != clInvalid && maxChannelDistance(c, key) <= nearColorDistance;
    };
    const auto nearOf = [&](TColor c) {
        if (seen[0].color == c)
            return seen[0].near;
        if (seen[1].color == c)
            return seen[1].near;
        Seen& slot = seen[older];
        older ^= 1;
        slot.color = c;
        slot.near = std::uint8_t((near(c, keys.wall) ? nearWallBit : 0) | (near(c, keys.start) ? nearStartBit : 0)
                                 | (near(c, keys.finish) ? nearFinishBit : 0));
        return slot.near;
    };
    std::array<std::int64_t, 8> cellCount{};
    const std::uint32_t* bits = picture.bits();
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint32_t* row = bits + std::size_t(y) * std::size_t(width_);
        std::uint8_t* out = cells_.data() + index(0, y);
        for (std::int32_t x = 0; x < width_; ++x) {
            const TColor color = Picture::fromStored(row[x]);
            const auto cell = std::uint8_t((color == keys.wall ? wallBit : 0) | (color == keys.start ? startBit : 0)
                                           | (color == keys.finish ? finishBit : 0));
            out[x] = cell;
            ++cellCount[cell];
            if (cell != 0)
                continue;
            const std::uint8_t nearBits = nearOf(color);
            if (nearBits == 0)
                continue;
            if (nearBits & nearWallBit)
                facts.nearWall.add({x, y});
            if (nearBits & nearStartBit) {
                if (facts.nearStart.empty())
                    firstNearStart = color;
                mixedNearStart |= color != firstNearStart;
                facts.nearStart.add({x, y});
            }
            if (nearBits & nearFinishBit) {
                if (facts.nearFinish.empty())
                    firstNearFinish = color;
                mixedNearFinish |= color != firstNearFinish;
                facts.nearFinish.add({x, y});
            }
        }
    }
    if (!facts.nearStart.empty() && !mixedNearStart)
        facts.nearStartColor = firstNearStart;
    if (!facts.nearFinish.empty() && !mixedNearFinish)
        facts.nearFinishColor = firstNearFinish;
    for (std::size_t k = 0; k < cellCount.size(); ++k) {
        facts.wallPixels += k & wallBit ? cellCount[k] : 0;
        facts.startPixels += k & startBit ? cellCount[k] : 0;
        facts.finishPixels += k & finishBit ? cellCount[k] : 0;
        freeStarts_ += (k & (startBit | wallBit)) == startBit ? cellCount[k] : 0;
        freeFinishes_ += (k & (finishBit | wallBit)) == finishBit ? cellCount[k] : 0;
    }
}

bool Grid::hasCornerSqueeze() const
{
    // Two rows at a time; in each 2 x 2 block the pattern is wall on one
    // diagonal and open floor on the other. Inside the picture only wall
    // blocks a step.
    for (std::int32_t y = 0; y + 1 < height_; ++y) {
        const std::uint8_t* upper = cells_.data() + index(0, y);
        const std::uint8_t* lower = upper + stride_;
        std::uint8_t found = 0;
        for (std::int32_t x = 0; x + 1 < width_; ++x) {
            const std::uint8_t a = upper[x] & wallBit;
            const std::uint8_t b = upper[x + 1] & wallBit;
            const std::uint8_t c = lower[x] & wallBit;
            const std::uint8_t d = lower[x + 1] & wallBit;
            found |= std::uint8_t((a ^ b) & ~(a ^ d) & ~(b ^ c));
        }
        if (found)
            return true;
    }
    return false;
}

// Chessboard distance from every pixel to the nearest wall pixel, in the
// framed layout of the grid; two passes of the 3 x 3 mask make it exact. The
// ring is no wall (outside the picture nothing is), so it only passes
// distances on. Reads the picture itself rather than the grid, so that it
// can run while the searches mark the grid. Each pass takes the row it
// follows first, which vectorises, and only then runs along the row.
LargeArray<std::uint16_t> wallDistance(const Picture& picture, TColor wall)
{
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    const std::size_t stride = std::size_t(width) + 2;
    LargeArray<std::uint16_t> d(stride * (std::size_t(height) + 2), noWall);
    const std::uint32_t wallWord = Picture::toStored(wall);
    const auto step = [](std::uint16_t v) { return std::uint16_t(v + 1); };
    const auto rowOf = [&](std::int32_t y) { return d.data() + (std::size_t(y) + 1) * stride + 1; };
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint16_t* row = rowOf(y);
        const std::uint16_t* above = row - stride;
        const std::uint32_t* words = picture.bits() + std::size_t(y) * std::size_t(width);
        for (std::int32_t x = 0; x < width; ++x)
            row[x] = words[x] == wallWord ? 0 : std::min(noWall, step(std::min({above[x - 1], above[x], above[x + 1]})));
        for (std::int32_t x = 1; x < width; ++x)
            row[x] = std::min(row[x], step(row[x - 1]));
    }
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::uint16_t* row = rowOf(y);
        const std::uint16_t* below = row + stride;
        for (std::int32_t x = 0; x < width; ++x)
            row[x] = std::min(row[x], step(std::min({below[x - 1], below[x], below[x + 1]})));
        for (std::int32_t x = width - 1; x-- > 0;)
            row[x] = std::min(row[x], step(row[x + 1]));
    }
    return d;
}

} // namespace check
