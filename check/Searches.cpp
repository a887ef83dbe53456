#include "Searches.h"

#include "Grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace check {

namespace {

// Search marks, kept in the grid's cells: the shortest route's direction
// back (1 to 8 the step it was reached by, 9 a start pixel), then the marks
// of the later searches, each over the one before.
constexpr std::uint8_t seedMark = 9;
constexpr std::uint8_t startSideMark = 12;
constexpr std::uint8_t finishSideMark = 13;
constexpr std::uint8_t outsideMark = 14;
constexpr std::uint8_t widestMark = 15;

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

// A corner squeeze whose way round is this short is harmless: the squeeze
// saves no more than a few steps, as past a bit of wall standing in open
// floor.
constexpr int shortWayRound = 8;

// One bit per cell of the grid, in the grid's own order, set where a search
// may step, with a margin of cleared bits either side so that any square of
// shortWayRound around a pixel can be read without bounds checks. Rows
// follow each other without a gap: the ring between them is blocked, so a
// square that runs off one side of the picture and onto the other holds no
// step across.
class OpenBits {
public:
    static constexpr int side = 2 * shortWayRound + 1;
    static_assert(side <= 32);

    explicit OpenBits(const Grid& g)
        : stride_(g.stride()), margin_((std::size_t(shortWayRound) + 1) * stride_ + 64),
          bits_((g.size() + 2 * margin_ + 63) / 64 + 1, 0)
    {
        std::uint64_t* words = bits_.data();
        for (std::size_t i = 0; i < g.size(); ++i) {
            const std::size_t b = i + margin_;
            words[b / 64] |= std::uint64_t(!g.isBlocked(i)) << (b % 64);
        }
    }
    // A copy, for a search to clear bits of as it goes.
    OpenBits(const OpenBits& o) : stride_(o.stride_), margin_(o.margin_), bits_(o.bits_.size(), 0)
    {
        std::copy_n(o.bits_.data(), o.bits_.size(), bits_.data());
    }
    OpenBits& operator=(const OpenBits&) = delete;

    // The n (at most 32) cells from cell i on, bit 0 cell i; i may lie up to
    // the margin before or after the grid.
    std::uint32_t run(std::ptrdiff_t i, int n) const
    {
        const std::size_t b = std::size_t(i + std::ptrdiff_t(margin_));
        const std::uint64_t* words = bits_.data();
        const unsigned shift = b % 64;
        std::uint64_t w = words[b / 64] >> shift;
        if (shift != 0)
            w |= words[b / 64 + 1] << (64 - shift);
        return std::uint32_t(w) & std::uint32_t((std::uint64_t(1) << n) - 1);
    }
    // The `side` cells of the row through cell i, from dx cells left of it
    // and dy rows down (dx and dy at most shortWayRound either way).
    std::uint32_t window(std::size_t i, int dx, int dy) const
    {
        return run(std::ptrdiff_t(i) + std::ptrdiff_t(dy) * std::ptrdiff_t(stride_) + dx, side);
    }
    // The eight neighbours of cell i as bits in the order of neighbourSteps.
    std::uint32_t around(std::size_t i) const
    {
        const std::ptrdiff_t at = std::ptrdiff_t(i) - 1;
        const std::ptrdiff_t s = std::ptrdiff_t(stride_);
        const std::uint32_t middle = run(at, 3);
        return run(at - s, 3) | (middle & 1) << 3 | (middle >> 2) << 4 | run(at + s, 3) << 5;
    }
    bool test(std::size_t i) const
    {
        const std::size_t b = i + margin_;
        return bits_[b / 64] >> (b % 64) & 1;
    }
    void clear(std::size_t i)
    {
        const std::size_t b = i + margin_;
        bits_[b / 64] &= ~(std::uint64_t(1) << (b % 64));
    }

    std::size_t stride() const { return stride_; }

private:
    std::size_t stride_;
    std::size_t margin_;
    LargeArray<std::uint64_t> bits_;
};

// Whether `to`, a diagonal neighbour of `from`, can be reached from it in
// at most shortWayRound steps that are no corner squeezes. Breadth first
// over the square such steps can reach, a row of the square a word, so
// that each ring of steps takes a few operations per row: a maze can hold a
// squeeze at every other pixel.
bool hasShortWayRound(const OpenBits& open, std::size_t from, std::size_t to)
{
    constexpr int side = OpenBits::side;
    constexpr int c = shortWayRound;
    const std::ptrdiff_t stride = std::ptrdiff_t(open.stride());
    // To is a diagonal neighbour: one row up or down, one cell either way.
    const std::ptrdiff_t apart = std::ptrdiff_t(to) - std::ptrdiff_t(from);
    const int down = apart > 0 ? 1 : -1;
    const int across = int(apart - down * stride);
    const int toRow = c + down;
    const std::uint32_t toBit = 1u << (c + across);
    // Rows 1 to side of the square, with an empty row either side.
    std::array<std::uint32_t, side + 2> o{};
    std::array<std::uint32_t, side + 2> reached{};
    std::array<std::uint32_t, side + 2> next{};
    for (int r = 0; r < side; ++r)
        o[std::size_t(r + 1)] = open.window(from, -c, r - c);
    reached[std::size_t(c + 1)] = 1u << c;
    for (int steps = 1; steps <= shortWayRound; ++steps) {
        // Only the rows within `steps` of the middle can change.
        for (int r = c + 1 - steps; r <= c + 1 + steps; ++r) {
            const std::size_t u = std::size_t(r);
            const std::uint32_t a = reached[u];
            const std::uint32_t up = reached[u - 1];
            const std::uint32_t down = reached[u + 1];
            // A diagonal step is no squeeze when one of the two pixels it
            // passes between is open.
            const std::uint32_t n = a | a << 1 | a >> 1 | up | down | ((up << 1) & (o[u - 1] | o[u] << 1))
                                    | ((up >> 1) & (o[u - 1] | o[u] >> 1)) | ((down << 1) & (o[u + 1] | o[u] << 1))
                                    | ((down >> 1) & (o[u + 1] | o[u] >> 1));
            next[u] = n & o[u];
        }
        for (int r = c + 1 - steps; r <= c + 1 + steps; ++r)
            reached[std::size_t(r)] = next[std::size_t(r)];
        if (reached[std::size_t(toRow + 1)] & toBit)
            return true;
    }
    return false;
}

// Of the eight neighbours, as bits in the order of neighbourSteps with a
// bit set where the neighbour is open, the diagonals whose two straight
// neighbours on either side are both blocked: inside the picture, where
// only wall blocks, those are the corner squeezes.
constexpr std::uint32_t squeezesAmong(std::uint32_t open)
{
    constexpr std::size_t up = stepIndex(0, -1);
    constexpr std::size_t left = stepIndex(-1, 0);
    constexpr std::size_t right = stepIndex(1, 0);
    constexpr std::size_t down = stepIndex(0, 1);
    const auto shut = [open](std::size_t k) { return (~open >> k) & 1; };
    return (shut(up) & shut(left)) << stepIndex(-1, -1) | (shut(up) & shut(right)) << stepIndex(1, -1)
           | (shut(down) & shut(left)) << stepIndex(-1, 1) | (shut(down) & shut(right)) << stepIndex(1, 1);
}

} // namespace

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

// Breadth-first search from every start pixel to the nearest finish pixel.
// Each reached cell keeps the direction it was reached from, which is all
// the route needs to be traced back, and which spares looking again at the
// neighbours its predecessor has looked at.
void shortestRoute(Grid& g, bool wantRoute, MazeFacts& facts)
{
    // With nowhere to start or to finish, a flood from every start pixel
    // (in noise, every floor pixel) would find nothing.
    if (!g.hasFreeStart() || !g.hasFreeFinish())
        return;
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
    if (!g.hasFreeStart() || !g.hasCornerSqueeze()) {
        facts.reachableWithoutCorners = facts.reachable;
        return;
    }
    // The open pixels as bits, and a copy with a pixel's bit cleared once it
    // is labelled: a pixel's neighbours then come in three reads, and the
    // labels need no clearing first, as only labelled pixels' are read.
    const OpenBits open(g);
    OpenBits unlabelled(open);
    LargeArray<std::uint32_t> region(g.size());
    std::uint32_t regions = 0;
    std::vector<std::uint32_t> stack;
    // Squeezes met while labelling, as (from, to), to be followed later.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> squeezes;
    // Noise holds about one for every eight pixels; reserved, the pages are
    // only taken as they are written, and never copied as the list grows.
    squeezes.reserve(g.size() / 8);
    const auto label = [&](std::size_t seed) {
        bool finish = false;
        region[seed] = ++regions;
        unlabelled.clear(seed);
        stack.push_back(std::uint32_t(seed));
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            finish = finish || g.isFinish(i);
            const std::uint32_t around = open.around(i);
            const std::uint32_t squeeze = around & squeezesAmong(around);
            const std::uint32_t fresh = unlabelled.around(i);
            // Seen from below, a squeeze is only worth keeping as a way into
            // a region not labelled yet.
            constexpr std::uint32_t below = 0xE0 | 1u << stepIndex(1, 0);
            for (std::uint32_t left = squeeze & (below | fresh); left != 0; left &= left - 1)
                squeezes.emplace_back(std::uint32_t(i), std::uint32_t(g.neighbour(i, std::size_t(std::countr_zero(left)))));
            for (std::uint32_t left = fresh & ~squeeze; left != 0; left &= left - 1) {
                const std::size_t n = g.neighbour(i, std::size_t(std::countr_zero(left)));
                region[n] = regions;
                unlabelled.clear(n);
                stack.push_back(std::uint32_t(n));
            }
        }
        return finish;
    };
    g.forEachFreeStart([&](std::size_t i) {
        if (unlabelled.test(i) && label(i))
            facts.reachableWithoutCorners = true;
    });
    // Each squeeze is met from both its pixels once both regions are
    // labelled; it is counted from its upper pixel.
    FirstCells leaks;
    for (std::size_t q = 0; q < squeezes.size(); ++q) {
        const auto [from, to] = squeezes[q];
        if (unlabelled.test(to))
            label(to);
        if (from < to && (region[from] != region[to] || !hasShortWayRound(open, from, to)))
            leaks.add(from);
    }
    facts.cornerLeaks = leaks.places(g);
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

// A cheapest route over weighted steps, with a bucket per cost (the
// weights are small integers, so the buckets go round in a ring). A
// straight step costs 5 and a diagonal 7, near enough to their lengths that
// lines come out straight rather than zigzag; a pixel next to a wall costs
// more, and a corner squeeze far more, or nothing at all gets through it
// when the finish can be reached without one.
void drawnRoute(const Grid& g, const LargeArray<std::uint16_t>& d, MazeFacts& facts)
{
    constexpr std::uint32_t straightCost = 5;
    constexpr std::uint32_t diagonalCost = 7;
    constexpr std::uint32_t besideWallCost = 6;
    constexpr std::uint32_t squeezeCost = 1000;
    constexpr std::uint32_t maxCost = diagonalCost + besideWallCost + squeezeCost;
    constexpr std::uint32_t unseen = 0xFFFFFFFF;
    constexpr std::uint8_t noStep = 0xFF;
    if (!facts.reachable)
        return;
    const bool squeezesShut = facts.reachableWithoutCorners;
    LargeArray<std::uint32_t> cost(g.size(), unseen);
    LargeArray<std::uint8_t> step(g.size(), noStep);
    std::vector<std::vector<std::uint32_t>> ring(maxCost + 1);
    std::size_t queued = 0;
    g.forEachFreeStart([&](std::size_t i) {
        cost[i] = 0;
        ring[0].push_back(std::uint32_t(i));
        ++queued;
    });
    std::size_t reached = g.size();
    for (std::uint32_t at = 0; queued != 0 && reached == g.size(); ++at) {
        auto& bucket = ring[at % ring.size()];
        while (!bucket.empty()) {
            const std::size_t i = bucket.back();
            bucket.pop_back();
            --queued;
            if (cost[i] != at)
                continue; // reached more cheaply since
            if (g.isFinish(i)) {
                reached = i;
                break;
            }
            for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
                const std::size_t n = g.neighbour(i, k);
                if (g.isBlocked(n))
                    continue;
                std::uint32_t c = at + (isDiagonal(k) ? diagonalCost : straightCost);
                if (d[n] <= 1)
                    c += besideWallCost;
                if (isDiagonal(k) && g.isCornerSqueeze(i, k)) {
                    if (squeezesShut)
                        continue;
                    c += squeezeCost;
                }
                if (c >= cost[n])
                    continue;
                cost[n] = c;
                step[n] = std::uint8_t(k);
                ring[c % ring.size()].push_back(std::uint32_t(n));
                ++queued;
            }
        }
    }
    if (reached == g.size())
        return;
    facts.route.clear();
    for (std::size_t i = reached;;) {
        facts.route.push_back(g.point(i));
        if (step[i] == noStep)
            break;
        i = g.cameFrom(i, step[i]);
    }
    std::reverse(facts.route.begin(), facts.route.end());
}

// Which start and finish pixels connect to the outside: flood from every
// floor pixel on the picture's edge, since the pointer may leave the picture
// there and come back anywhere else along it. When both do, a flood from
// each side finds the gaps in the border they go through.
void outsideReach(Grid& g, MazeFacts& facts)
{
    // Without a start and a finish to stand on there is no way round, and a
    // flood from the edge would cover the whole picture to find that out.
    if (!g.hasFreeStart() || !g.hasFreeFinish())
        return;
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

} // namespace check
