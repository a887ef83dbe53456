#include "MazeCheck.h"

#include "Game.h"
#include "KeyColors.h"
#include "LargeArray.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <future>

namespace check {

namespace {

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

// Search marks, kept in the grid's cells: the shortest route's direction
// back (1 to 8 the step it was reached by, 9 a start pixel), then the marks
// of the later searches, each over the one before.
constexpr std::uint8_t seedMark = 9;
constexpr std::uint8_t startSideMark = 12;
constexpr std::uint8_t finishSideMark = 13;
constexpr std::uint8_t outsideMark = 14;
constexpr std::uint8_t widestMark = 15;

// The distance of a pixel with no wall anywhere. Above any real distance (a
// side is at most 32767 pixels) with room for one more step, so the passes
// below add without a test.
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
    bool isFreeFinish(std::size_t i) const { return (cells_[i] & (finishBit | blockedBits)) == finishBit; }
    // Open and not reached by any search yet.
    bool isUnreached(std::size_t i) const { return (cells_[i] & (blockedBits | markMask)) == 0; }
    bool isOnEdge(std::size_t i) const
    {
        const auto [x, y] = point(i);
        return x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
    }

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

private:
    enum Cell : std::uint8_t {
        wallBit = 1,
        startBit = 2,
        finishBit = 4,
        ringBit = 8, // the frame around the picture: not part of the maze
        blockedBits = wallBit | ringBit,
        markMask = 0xF0,
    };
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
};

void Grid::classify(const Picture& picture, const KeyColors& keys, MazeFacts& facts)
{
    // Pictures hold few colours in long runs, so the class of the last
    // colour seen is kept rather than compared again.
    std::uint32_t lastWord = 0;
    std::uint8_t lastCell = 0;
    std::uint8_t lastNear = 0;
    bool haveLast = false;
    const auto near = [](TColor c, TColor key) {
        return key != clInvalid && maxChannelDistance(c, key) <= nearColorDistance;
    };
    std::array<std::int64_t, 8> cellCount{};
    const std::uint32_t* bits = picture.bits();
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint32_t* row = bits + std::size_t(y) * std::size_t(width_);
        std::uint8_t* out = cells_.data() + index(0, y);
        for (std::int32_t x = 0; x < width_; ++x) {
            const std::uint32_t word = row[x];
            if (!haveLast || word != lastWord) {
                const TColor c = Picture::fromStored(word);
                lastCell = std::uint8_t((c == keys.wall ? wallBit : 0) | (c == keys.start ? startBit : 0)
                                        | (c == keys.finish ? finishBit : 0));
                lastNear = 0;
                if (lastCell == 0)
                    lastNear = std::uint8_t((near(c, keys.wall) ? nearWallBit : 0)
                                            | (near(c, keys.start) ? nearStartBit : 0)
                                            | (near(c, keys.finish) ? nearFinishBit : 0));
                lastWord = word;
                haveLast = true;
            }
            out[x] = lastCell;
            ++cellCount[lastCell];
            if (lastNear != 0) {
                if (lastNear & nearWallBit)
                    facts.nearWall.add({x, y});
                if (lastNear & nearStartBit)
                    facts.nearStart.add({x, y});
                if (lastNear & nearFinishBit)
                    facts.nearFinish.add({x, y});
            }
        }
    }
    for (std::size_t k = 0; k < cellCount.size(); ++k) {
        facts.wallPixels += k & wallBit ? cellCount[k] : 0;
        facts.startPixels += k & startBit ? cellCount[k] : 0;
        facts.finishPixels += k & finishBit ? cellCount[k] : 0;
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

// Which neighbours of a cell are worth looking at once it was reached by
// step k: not those next to the cell it came from, which that cell has
// already looked at (they are reached or blocked). Three after a straight
// step, five after a diagonal one; all eight for a start pixel.
struct FreshNeighbours {
    std::array<std::uint8_t, 8> index{};
    std::uint8_t count = 0;
};

constexpr std::array<FreshNeighbours, 10> freshNeighbours()
{
    std::array<FreshNeighbours, 10> table{};
    for (std::uint8_t m = 1; m <= seedMark; ++m) {
        for (std::uint8_t j = 0; j < 8; ++j) {
            bool fresh = m == seedMark;
            if (!fresh) {
                // From the cell it came from, this neighbour lies at step + j.
                const int dx = neighbourSteps[m - 1][0] + neighbourSteps[j][0];
                const int dy = neighbourSteps[m - 1][1] + neighbourSteps[j][1];
                fresh = dx < -1 || dx > 1 || dy < -1 || dy > 1;
            }
            if (fresh)
                table[m].index[table[m].count++] = j;
        }
    }
    return table;
}

constexpr std::array<FreshNeighbours, 10> freshAfter = freshNeighbours();
static_assert(freshAfter[2].count == 3 && freshAfter[1].count == 5 && freshAfter[seedMark].count == 8);

// Breadth-first search from every start pixel to the nearest finish pixel.
// Each reached cell keeps the direction it was reached from, which is all
// the route needs to be traced back, and which spares looking again at the
// neighbours its predecessor has looked at.
void shortestRoute(Grid& g, bool wantRoute, MazeFacts& facts)
{
    std::vector<std::uint32_t> frontier;
    std::vector<std::uint32_t> next;
    g.forEachFreeStart([&](std::size_t i) {
        g.setMark(i, seedMark);
        frontier.push_back(std::uint32_t(i));
    });
    std::int64_t steps = 0;
    std::size_t reached = 0;
    bool found = false;
    while (!frontier.empty() && !found) {
        ++steps;
        next.clear();
        for (const std::uint32_t i : frontier) {
            const FreshNeighbours& fresh = freshAfter[g.mark(i)];
            for (std::uint8_t f = 0; f < fresh.count && !found; ++f) {
                const std::uint8_t k = fresh.index[f];
                const std::size_t n = g.neighbour(i, k);
                if (!g.isUnreached(n))
                    continue;
                g.setMark(n, std::uint8_t(k + 1));
                if (g.isFinish(n)) {
                    reached = n;
                    found = true;
                }
                next.push_back(std::uint32_t(n));
            }
            if (found)
                break;
        }
        frontier.swap(next);
    }
    if (!found)
        return;
    facts.reachable = true;
    facts.routeLength = steps;
    if (!wantRoute)
        return;
    for (std::size_t i = reached;;) {
        facts.route.push_back(g.point(i));
        const std::uint8_t m = g.mark(i);
        if (m == seedMark)
            break;
        i = g.cameFrom(i, m - 1);
    }
    std::reverse(facts.route.begin(), facts.route.end());
}

// Floods over open pixels from the cells `seeds` hands to its argument,
// marking what it reaches with `m` and never entering a cell marked
// `avoid`; calls `reached` for each cell and stops early when that returns
// true.
template <typename Seeds, typename Reached>
void flood(Grid& g, std::uint8_t m, Seeds&& seeds, Reached&& reached, std::uint8_t avoid = 0)
{
    std::vector<std::uint32_t> stack;
    const auto visit = [&](std::size_t i) {
        if (g.isBlocked(i) || g.mark(i) == m || (avoid != 0 && g.mark(i) == avoid))
            return;
        g.setMark(i, m);
        stack.push_back(std::uint32_t(i));
    };
    seeds(visit);
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        if (reached(i))
            return;
        for (std::size_t k = 0; k < neighbourSteps.size(); ++k)
            visit(g.neighbour(i, k));
    }
}

// Which start and finish pixels connect to the outside: flood from every
// floor pixel on the picture's edge, since the pointer may leave the picture
// there and come back anywhere else along it. When both do, a flood from
// each side finds the gaps in the border they go through.
void outsideReach(Grid& g, MazeFacts& facts)
{
    const auto edge = [&](const auto& visit) {
        for (std::int32_t x = 0; x < g.width(); ++x) {
            visit(g.index(x, 0));
            visit(g.index(x, g.height() - 1));
        }
        for (std::int32_t y = 0; y < g.height(); ++y) {
            visit(g.index(0, y));
            visit(g.index(g.width() - 1, y));
        }
    };
    bool start = false;
    bool finish = false;
    flood(g, outsideMark, edge, [&](std::size_t i) {
        start = start || g.isStart(i);
        finish = finish || g.isFinish(i);
        return start && finish;
    });
    facts.outsideBypass = start && finish;
    if (!facts.outsideBypass)
        return;

    FirstCells gaps;
    const auto starts = [&](const auto& visit) { g.forEachFreeStart(visit); };
    const auto finishes = [&](const auto& visit) {
        for (std::size_t i = 0; i < g.size(); ++i)
            if (g.isFreeFinish(i))
                visit(i);
    };
    flood(g, startSideMark, starts, [&](std::size_t i) {
        if (g.isOnEdge(i))
            gaps.add(i);
        return false;
    });
    // Where the finish's side is the start's, its gaps are counted already.
    flood(
        g, finishSideMark, finishes,
        [&](std::size_t i) {
            if (g.isOnEdge(i))
                gaps.add(i);
            return false;
        },
        startSideMark);
    facts.borderGaps = gaps.places(g);
}

// The widest route: the largest clearance c such that some route keeps at
// least c from every wall. A search that always goes on from the widest
// place reached so far; as clearances are small integers, a bucket per value
// keeps it linear.
std::optional<std::int32_t> widestRoute(Grid& g, const LargeArray<std::uint16_t>& d)
{
    std::uint16_t top = 0;
    g.forEachFreeStart([&](std::size_t i) { top = std::max(top, d[i]); });
    std::vector<std::vector<std::uint32_t>> buckets(std::size_t(top) + 1);
    g.forEachFreeStart([&](std::size_t i) {
        g.setMark(i, widestMark);
        buckets[d[i]].push_back(std::uint32_t(i));
    });
    for (std::size_t level = top + std::size_t(1); level-- > 0;) {
        auto& bucket = buckets[level];
        while (!bucket.empty()) {
            const std::size_t i = bucket.back();
            bucket.pop_back();
            if (g.isFinish(i)) {
                if (level == noWall)
                    return std::nullopt;
                return std::int32_t(level);
            }
            for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
                const std::size_t n = g.neighbour(i, k);
                if (g.isBlocked(n) || g.mark(n) == widestMark)
                    continue;
                g.setMark(n, widestMark);
                // Never above the current level, so the bucket being emptied
                // or one below it: the search only goes down.
                buckets[std::min<std::size_t>(level, d[n])].push_back(std::uint32_t(n));
            }
        }
        std::vector<std::uint32_t>().swap(bucket);
    }
    return std::nullopt;
}

// Start pixels beside finish pixels.
void startTouchingFinish(const Grid& g, MazeFacts& facts)
{
    // Moot when either colour is wall: then no one stands on it.
    if (facts.keys.start == facts.keys.wall || facts.keys.finish == facts.keys.wall)
        return;
    FirstCells touching;
    g.forEachFreeStart([&](std::size_t i) {
        for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
            if (g.isFinish(g.neighbour(i, k))) {
                touching.add(i);
                return;
            }
        }
    });
    facts.startTouchingFinish = touching.places(g);
}

// A corner squeeze whose way round is this short is harmless: the squeeze
// saves no more than a few steps, as past a bit of wall standing in open
// floor.
constexpr int shortWayRound = 8;

// Whether `to` can be reached from `from` in at most shortWayRound steps
// that are no corner squeezes. Searches only the square around `from`
// that such steps can reach, in coordinates of that square, with no memory
// beyond the stack: a maze can hold a squeeze at every other pixel.
bool hasShortWayRound(const Grid& g, std::size_t from, std::size_t to)
{
    constexpr int side = 2 * shortWayRound + 1;
    struct Cell {
        std::uint32_t index;
        std::int8_t x;
        std::int8_t y;
    };
    std::array<std::uint8_t, side * side> seen{};
    std::array<Cell, side * side> queue;
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = {std::uint32_t(from), shortWayRound, shortWayRound};
    seen[std::size_t(shortWayRound * side + shortWayRound)] = 1;
    // Breadth first, one ring of steps after the other.
    for (int steps = 0; steps < shortWayRound && head < tail; ++steps) {
        for (const std::size_t end = tail; head < end; ++head) {
            const Cell c = queue[head];
            for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
                const std::size_t n = g.neighbour(c.index, k);
                if (g.isBlocked(n) || (isDiagonal(k) && g.isCornerSqueeze(c.index, k)))
                    continue;
                if (n == to)
                    return true;
                const int x = c.x + neighbourSteps[k][0];
                const int y = c.y + neighbourSteps[k][1];
                if (x < 0 || y < 0 || x >= side || y >= side || seen[std::size_t(y * side + x)])
                    continue;
                seen[std::size_t(y * side + x)] = 1;
                queue[tail++] = {std::uint32_t(n), std::int8_t(x), std::int8_t(y)};
            }
        }
    }
    return false;
}

// Corner squeezes the pointer can reach from the start, and whether the
// finish can be reached without one. The walls split the open pixels into
// regions that steps other than corner squeezes connect. A squeeze between
// two regions is a leak through a wall; so is one inside a region unless the
// way round is short. Regions are labelled from the start outwards, and only
// through squeezes into further ones, so only what the pointer can reach is
// looked at. The labels take four bytes a pixel, and only in a maze that has
// a squeeze somewhere.
void cornerSqueezes(const Grid& g, MazeFacts& facts)
{
    if (!g.hasCornerSqueeze()) {
        facts.reachableWithoutCorners = facts.reachable;
        return;
    }
    LargeArray<std::uint32_t> region(g.size(), 0);
    std::uint32_t regions = 0;
    std::vector<std::uint32_t> stack;
    // Squeezes met while labelling, as (from, to), to be followed later.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> squeezes;
    const auto label = [&](std::size_t seed) {
        bool finish = false;
        region[seed] = ++regions;
        stack.push_back(std::uint32_t(seed));
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            finish = finish || g.isFinish(i);
            for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
                const std::size_t n = g.neighbour(i, k);
                if (g.isBlocked(n))
                    continue;
                if (isDiagonal(k) && g.isCornerSqueeze(i, k)) {
                    // Seen from below, a squeeze is only worth keeping as a
                    // way into a region not labelled yet.
                    if (i < n || region[n] == 0)
                        squeezes.emplace_back(std::uint32_t(i), std::uint32_t(n));
                    continue;
                }
                if (region[n] == 0) {
                    region[n] = regions;
                    stack.push_back(std::uint32_t(n));
                }
            }
        }
        return finish;
    };
    g.forEachFreeStart([&](std::size_t i) {
        if (region[i] == 0 && label(i))
            facts.reachableWithoutCorners = true;
    });
    // Each squeeze is met from both its pixels once both regions are
    // labelled; it is counted from its upper pixel.
    FirstCells leaks;
    for (std::size_t q = 0; q < squeezes.size(); ++q) {
        const auto [from, to] = squeezes[q];
        if (region[to] == 0)
            label(to);
        if (from < to && (region[from] != region[to] || !hasShortWayRound(g, from, to)))
            leaks.add(from);
    }
    facts.cornerLeaks = leaks.places(g);
}

} // namespace

int maxChannelDistance(TColor a, TColor b)
{
    const auto apart = [](std::uint8_t x, std::uint8_t y) { return std::abs(int(x) - int(y)); };
    return std::max({apart(red(a), red(b)), apart(green(a), green(b)), apart(blue(a), blue(b))});
}

TColor routeColor(const KeyColors& keys)
{
    // Magenta, cyan, orange, blue.
    constexpr std::array<TColor, 4> candidates = {rgb(0xFF, 0, 0xFF), clAqua, rgb(0xFF, 0x80, 0), clBlue};
    for (const TColor c : candidates) {
        const bool clear = maxChannelDistance(c, keys.wall) > nearColorDistance
                           && maxChannelDistance(c, keys.start) > nearColorDistance
                           && maxChannelDistance(c, keys.finish) > nearColorDistance;
        if (clear)
            return c;
    }
    // Three key colours cannot be close to all four candidates at once, as
    // the candidates lie far apart; this is only for the compiler.
    return candidates[0];
}

void drawRoute(Picture& played, const MazeFacts& facts)
{
    const KeyColors& keys = facts.keys;
    const TColor ink = routeColor(keys);
    for (const auto& [x, y] : facts.route) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const TColor c = played.pixel(x + dx, y + dy);
                if (c != keys.wall && c != keys.start && c != keys.finish)
                    played.setPixel(x + dx, y + dy, ink);
            }
        }
    }
    for (const auto& [x, y] : facts.route)
        played.setPixel(x, y, ink);
}

KeyColors takeKeyColors(Picture& picture)
{
    GameState state;
    return readKeyColors(state, picture);
}

// WebAssembly built without threads has no thread to start (and its
// library waits forever for one), so there the distances come in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto besideSearches = std::launch::deferred;
#else
constexpr auto besideSearches = std::launch::async | std::launch::deferred;
#endif

MazeFacts checkMaze(const Picture& played, const KeyColors& keys, bool wantRoute)
{
    MazeFacts facts;
    facts.width = played.width();
    facts.height = played.height();
    facts.keys = keys;
    if (!played.isBitmap() || played.width() == 0 || played.height() == 0)
        return facts;

    Grid grid(played, keys, facts);
    // With one colour for both, every finish pixel is a start pixel: touching
    // it makes the game ready again, so it never finishes.
    if (keys.start == keys.finish)
        return facts;
    // The distances take a third of the time and need nothing but the
    // picture, so they are worked out beside the searches.
    std::future<LargeArray<std::uint16_t>> distances =
        std::async(besideSearches, [&] { return wallDistance(played, keys.wall); });
    startTouchingFinish(grid, facts);
    // The searches in this order: each leaves its marks over the last one's.
    shortestRoute(grid, wantRoute, facts);
    cornerSqueezes(grid, facts);
    if (facts.reachable)
        facts.narrowestGap = widestRoute(grid, distances.get());
    outsideReach(grid, facts);
    return facts;
}

bool fitsScreen(std::int32_t width, std::int32_t height, ScreenSize screen)
{
    return std::int64_t{width} + windowExtraWidth <= screen.width
           && std::int64_t{height} + windowExtraHeight <= screen.height;
}

bool keyPixelsLookUnset(const MazeFacts& f)
{
    // A picture narrower than three pixels has its own warning.
    if (f.width < 3)
        return false;
    const std::int64_t total = std::int64_t{f.width} * f.height;
    const auto most = [&](std::int64_t count) { return count * 2 > total; };
    // The background taken for the wall, beside a problem that it makes.
    // A small drawing is mostly wall by nature, so only from this size on.
    constexpr std::int32_t smallest = 32;
    const bool problem = f.startPixels == 0 || f.finishPixels == 0 || !f.reachable;
    if (problem && most(f.wallPixels) && f.width >= smallest && f.height >= smallest)
        return true;
    // Three equal key pixels ask for a pure green start and a pure red
    // finish, which the author did not draw.
    if (f.keys.defaults && (f.startPixels == 0 || f.finishPixels == 0))
        return true;
    // The background taken for the start or the finish.
    return (f.keys.start != f.keys.wall && most(f.startPixels))
           || (f.keys.finish != f.keys.wall && most(f.finishPixels));
}

bool looksLossy(const MazeFacts& f)
{
    // A few stray pixels are a slip of the brush; lossy compression and
    // smoothing leave them all along every edge.
    constexpr std::int64_t fewest = 64;
    const std::int64_t near = f.nearWall.count + f.nearStart.count + f.nearFinish.count;
    const std::int64_t total = std::int64_t{f.width} * f.height;
    return near >= fewest && near * 100 >= total;
}

std::vector<Warning> warningsFor(const MazeFacts& f)
{
    std::vector<Warning> w;
    if (keyPixelsLookUnset(f))
        w.push_back(Warning::UnsetKeyPixels);
    if (f.startPixels == 0)
        w.push_back(Warning::NoStart);
    if (f.finishPixels == 0)
        w.push_back(Warning::NoFinish);
    if (f.keys.start == f.keys.finish)
        w.push_back(Warning::StartIsFinish);
    if (f.keys.start == f.keys.wall)
        w.push_back(Warning::StartIsWall);
    if (f.keys.finish == f.keys.wall)
        w.push_back(Warning::FinishIsWall);
    if (!f.reachable)
        w.push_back(Warning::Unreachable);
    if (!f.cornerLeaks.empty())
        w.push_back(f.reachable && !f.reachableWithoutCorners ? Warning::OnlyThroughCorners : Warning::CornerLeak);
    if (!f.startTouchingFinish.empty())
        w.push_back(Warning::StartTouchesFinish);
    if (f.outsideBypass)
        w.push_back(Warning::OutsideBypass);
    if (looksLossy(f))
        w.push_back(Warning::LossySave);
    if (!f.nearWall.empty())
        w.push_back(Warning::NearWall);
    if (!f.nearStart.empty())
        w.push_back(Warning::NearStart);
    if (!f.nearFinish.empty())
        w.push_back(Warning::NearFinish);
    if (!fitsScreen(f.width, f.height, usualScreen))
        w.push_back(Warning::LargerThanScreen);
    return w;
}

std::vector<Note> notesFor(const MazeFacts& f)
{
    std::vector<Note> n;
    if (fitsScreen(f.width, f.height, usualScreen) && !fitsScreen(f.width, f.height, smallScreen))
        n.push_back(Note::LargerThanSmallScreen);
    return n;
}

} // namespace check
