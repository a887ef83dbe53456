#include "Grid.h"

#include <bit>
#include <cstdlib>
#include <utility>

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
    const std::size_t mostShades = std::max<std::size_t>(64, std::size_t(width_) * std::size_t(height_) / 64);
    const auto keepShade = [&](std::size_t i) {
        if (!shadesKept_)
            return;
        if (shades_.size() < mostShades) {
            shades_.push_back(i);
        } else {
            shadesKept_ = false;
            std::vector<std::size_t>().swap(shades_);
        }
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
            if (firstFloor_ == clInvalid)
                firstFloor_ = color;
            if (color != firstFloor_) {
                floorShades_ = true;
                keepShade(index(x, y));
            }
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

// Every channel must lie where the same share puts it, give or take what
// rounding and a lossy save change. Any colour lies between black
// and white channel by channel; only greys are blends of them.
double blendShare(TColor c, TColor a, TColor b)
{
    constexpr int slack = 24;
    const std::array<int, 3> from{red(a), green(a), blue(a)};
    const std::array<int, 3> to{red(b), green(b), blue(b)};
    const std::array<int, 3> at{red(c), green(c), blue(c)};
    std::size_t widest = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (std::abs(to[k] - from[k]) > std::abs(to[widest] - from[widest]))
            widest = k;
    if (to[widest] == from[widest])
        return -1;
    const double share = double(at[widest] - from[widest]) / double(to[widest] - from[widest]);
    if (share <= 0 || share >= 1)
        return -1;
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(double(at[k]) - (from[k] + share * (to[k] - from[k]))) > slack)
            return -1;
    return share;
}

namespace {

// Whether c can lie strictly between the wall colour and any colour at all
// in some channel, as blendShare's widest channel needs: a colour at the
// end of every channel's range away from the wall (white beside black) is
// no blend of the wall with anything, so no edge begins with it.
bool mayBeBlendOf(TColor c, TColor wall)
{
    const std::array<int, 3> from{red(wall), green(wall), blue(wall)};
    const std::array<int, 3> at{red(c), green(c), blue(c)};
    for (std::size_t k = 0; k < 3; ++k)
        if ((from[k] < at[k] && at[k] < 255) || (0 < at[k] && at[k] < from[k]))
            return true;
    return false;
}

} // namespace

Places smoothedEdges(Grid& g, const Picture& picture, const KeyColors& keys)
{
    if (!g.hasFloorShades())
        return {};
    const std::int32_t width = g.width();
    const std::int32_t height = g.height();
    const std::uint32_t* bits = picture.bits();
    const auto colorAt = [&](std::int32_t x, std::int32_t y) {
        return Picture::fromStored(bits[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    };
    const auto nearKey = [&](TColor c) {
        for (const TColor key : {keys.wall, keys.start, keys.finish})
            if (key != clInvalid && maxChannelDistance(c, key) <= nearColorDistance)
                return true;
        return false;
    };
    const std::uint8_t* cells = g.cells();
    const auto isFloor = [&](std::size_t i) { return (cells[i] & 0x0F) == 0; };
    std::int64_t marked = 0;
    // From the wall pixel at (x, y) away from it by (dx, dy): the runs of
    // one colour that follow, up to the floor, each between the colours
    // either side of it. The widest such fan of shades is the edge.
    const auto walk = [&](std::int32_t x, std::int32_t y, int dx, int dy) {
        if (!mayBeBlendOf(colorAt(x + dx, y + dy), keys.wall))
            return;
        std::array<TColor, maxBlendWidth + 2> runColor{};
        std::array<int, maxBlendWidth + 2> runEnd{};
        runColor[0] = keys.wall;
        int runs = 1;
        for (int j = 1; j <= maxBlendWidth + 1; ++j) {
            const std::int32_t px = x + j * dx;
            const std::int32_t py = y + j * dy;
            if (px < 0 || py < 0 || px >= width || py >= height || !isFloor(g.index(px, py)))
                break;
            const TColor c = colorAt(px, py);
            if (c != runColor[std::size_t(runs - 1)]) {
                runColor[std::size_t(runs)] = c;
                ++runs;
            }
            runEnd[std::size_t(runs - 1)] = j;
        }
        // Runs 1 to blend are the edge, shades from the wall to the floor in
        // order, and the run after them the floor: the most runs that are.
        const auto isEdge = [&](int blend) {
            double last = 0;
            for (int r = 1; r <= blend; ++r) {
                const double share = blendShare(runColor[std::size_t(r)], keys.wall, runColor[std::size_t(blend + 1)]);
                if (share <= last)
                    return false;
                last = share;
            }
            return true;
        };
        int blend = runs - 2;
        while (blend > 0 && !isEdge(blend))
            --blend;
        for (int j = 1; blend > 0 && j <= runEnd[std::size_t(blend)]; ++j) {
            const std::int32_t px = x + j * dx;
            const std::int32_t py = y + j * dy;
            const std::size_t i = g.index(px, py);
            if (g.mark(i) == 0 && !nearKey(colorAt(px, py))) {
                g.setMark(i, 1);
                ++marked;
            }
        }
    };
    // An edge holds two floor colours within its walk, so one of them is
    // no colour of the first floor pixel: with such pixels few, only the
    // walks that pass over one are taken, and the marks they leave lie in
    // a row or a column within a walk of one too.
    constexpr std::array<std::array<int, 2>, 4> ways = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    if (const std::vector<std::size_t>* shades = g.fewShades()) {
        const auto along = [&](std::size_t i, auto&& f) {
            const auto [sx, sy] = g.point(i);
            for (const auto& [dx, dy] : ways)
                for (int j = 1; j <= maxBlendWidth + 1; ++j) {
                    const std::int32_t x = sx - j * dx;
                    const std::int32_t y = sy - j * dy;
                    if (x >= 0 && y >= 0 && x < width && y < height)
                        f(x, y, dx, dy);
                }
        };
        for (const std::size_t i : *shades)
            along(i, [&](std::int32_t x, std::int32_t y, int dx, int dy) {
                if (g.isWall(g.index(x, y)))
                    walk(x, y, dx, dy);
            });
        FirstCells edges;
        const auto unmark = [&](std::size_t i) {
            if (g.mark(i) != 0) {
                g.setMark(i, 0);
                edges.add(i);
            }
        };
        for (const std::size_t i : *shades) {
            unmark(i);
            along(i, [&](std::int32_t x, std::int32_t y, int, int) { unmark(g.index(x, y)); });
        }
        return edges.places(g);
    }
    // A walk finds an edge only through two floor pixels in a row beside
    // the wall pixel, and in most pictures few wall pixels have them: eight
    // cells are tested at a time, each way at once, and only the ways that
    // pass are walked.
    constexpr std::uint64_t everyCell = 0x0101010101010101ull;
    const auto load = [&](std::size_t i) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, cells + i, sizeof eight);
        return eight;
    };
    const auto floorOf = [](std::uint64_t v) { return ~(v | v >> 1 | v >> 2 | v >> 3) & everyCell; };
    const std::size_t stride = g.stride();
    const std::array<std::ptrdiff_t, 4> wayStep = {1, -1, std::ptrdiff_t(stride), -std::ptrdiff_t(stride)};
    for (std::int32_t y = 0; y < height; ++y) {
        // Up two rows or down two stays inside the framed grid only where
        // the first of them is a picture row; where it is the ring, no floor.
        const std::array<bool, 4> wayFits = {true, true, y + 1 < height, y > 0};
        for (std::int32_t x0 = 0; x0 < width; x0 += 8) {
            const std::size_t i = g.index(x0, y);
            std::array<std::uint64_t, 4> open{};
            if (x0 + 8 <= width) {
                const std::uint64_t walls = load(i) & everyCell;
                for (std::size_t w = 0; w < ways.size(); ++w)
                    if (wayFits[w])
                        open[w] = walls & floorOf(load(std::size_t(std::ptrdiff_t(i) + wayStep[w])))
                                  & floorOf(load(std::size_t(std::ptrdiff_t(i) + 2 * wayStep[w])));
            } else {
                // The row's last few, one at a time: a word would read past the ring.
                for (std::int32_t k = 0; k < width - x0; ++k) {
                    const std::size_t c = i + std::size_t(k);
                    for (std::size_t w = 0; w < ways.size(); ++w)
                        if (wayFits[w] && g.isWall(c) && isFloor(std::size_t(std::ptrdiff_t(c) + wayStep[w]))
                            && isFloor(std::size_t(std::ptrdiff_t(c) + 2 * wayStep[w])))
                            open[w] |= std::uint64_t(1) << (8 * k);
                }
            }
            for (std::uint64_t any = open[0] | open[1] | open[2] | open[3]; any != 0; any &= any - 1) {
                const std::uint64_t at = any & -any;
                const std::int32_t x = x0 + std::countr_zero(at) / 8;
                for (std::size_t w = 0; w < ways.size(); ++w)
                    if (open[w] & at)
                        walk(x, y, ways[w][0], ways[w][1]);
            }
        }
    }
    Places found;
    for (std::int32_t y = 0; marked > 0 && y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t i = g.index(x, y);
            if (g.mark(i) != 0) {
                g.setMark(i, 0);
                found.add({x, y});
                --marked;
            }
        }
    return found;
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
