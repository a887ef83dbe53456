#include "Searches.h"

#include "Grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace check {

namespace {

// Search marks, kept in the grid's cells: the shortest route's direction
// back (1 to 8 the step it was reached by, 9 a start pixel), then the marks
// of the later searches, each over the one before.
constexpr std::uint8_t seedMark = 9;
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
// marking what it reaches with `m`; calls `reached` for each cell and stops
// early when that returns true.
template <typename Seeds, typename Reached>
void flood(Grid& g, std::uint8_t m, Seeds&& seeds, Reached&& reached)
{
    std::vector<std::uint32_t> stack;
    const auto visit = [&](std::size_t i) {
        if (g.isBlocked(i) || g.mark(i) == m)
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
        const auto put = [words, this](std::size_t i, std::uint64_t bits) {
            const std::size_t b = i + margin_;
            words[b / 64] |= bits << (b % 64);
            if (b % 64 != 0)
                words[b / 64 + 1] |= bits >> (64 - b % 64);
        };
        // Eight cells a read: each byte's lowest bit set where neither its
        // wall bit (bit 0) nor its ring bit (bit 3) is, then the eight bits
        // gathered into one byte by a multiply whose partial products never
        // overlap.
        constexpr std::uint64_t lowBits = 0x0101010101010101ull;
        const std::uint8_t* cells = g.cells();
        std::size_t i = 0;
        for (; i + 8 <= g.size(); i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, cells + i, sizeof eight);
            const std::uint64_t blocked = eight & (lowBits * Grid::blockedBits);
            const std::uint64_t open = ~(blocked | blocked >> 3) & lowBits;
            put(i, (open * 0x0102040810204080ull) >> 56);
        }
        for (; i < g.size(); ++i)
            put(i, std::uint64_t(!g.isBlocked(i)));
    }

    // The 64 cells from cell i on, bit 0 cell i; i may lie up to the margin
    // before or after the grid.
    std::uint64_t word(std::ptrdiff_t i) const
    {
        const std::size_t b = std::size_t(i + std::ptrdiff_t(margin_));
        const std::uint64_t* words = bits_.data();
        const unsigned shift = b % 64;
        std::uint64_t w = words[b / 64] >> shift;
        if (shift != 0)
            w |= words[b / 64 + 1] << (64 - shift);
        return w;
    }
    // The first n (at most 32) of those.
    std::uint32_t run(std::ptrdiff_t i, int n) const
    {
        return std::uint32_t(word(i)) & std::uint32_t((std::uint64_t(1) << n) - 1);
    }
    // The `side` cells of the row through cell i, from dx cells left of it
    // and dy rows down (dx and dy at most shortWayRound either way).
    std::uint32_t window(std::size_t i, int dx, int dy) const
    {
        return run(std::ptrdiff_t(i) + std::ptrdiff_t(dy) * std::ptrdiff_t(stride_) + dx, side);
    }
    // Calls f(x0, w) for each word of the n cells from cell first on, x0 the
    // first cell's place among them, the cells past the n-th cleared.
    template <typename F>
    void forEachWord(std::size_t first, std::size_t n, F&& f) const
    {
        for (std::size_t x0 = 0; x0 < n; x0 += 64) {
            std::uint64_t w = word(first + x0);
            if (n - x0 < 64)
                w &= (std::uint64_t(1) << (n - x0)) - 1;
            f(x0, w);
        }
    }

    // Calls f(begin, end) for each run of open cells among the n cells from
    // cell first on, in order.
    template <typename F>
    void forEachRun(std::size_t first, std::size_t n, F&& f) const
    {
        std::size_t begin = 0;
        // Whether the cell before the current word was open.
        std::uint64_t carry = 0;
        forEachWord(first, n, [&](std::size_t x0, std::uint64_t w) {
            // Where runs begin, and the first cell after each run's end:
            // they alternate, an end first when a run goes on from the word
            // before.
            std::uint64_t starts = w & ~(w << 1 | carry);
            std::uint64_t ends = ~w & (w << 1 | carry);
            if (carry != 0 && ends != 0) {
                f(first + begin, first + x0 + unsigned(std::countr_zero(ends)));
                ends &= ends - 1;
            }
            carry = w >> 63;
            for (; starts != 0; starts &= starts - 1) {
                begin = x0 + unsigned(std::countr_zero(starts));
                if (ends == 0)
                    break;
                f(first + begin, first + x0 + unsigned(std::countr_zero(ends)));
                ends &= ends - 1;
            }
        });
        if (carry != 0)
            f(first + begin, first + n);
    }

    // How many runs of open cells the n cells from cell first on hold.
    std::size_t countRuns(std::size_t first, std::size_t n) const
    {
        std::size_t count = 0;
        std::uint64_t carry = 0;
        forEachWord(first, n, [&](std::size_t, std::uint64_t w) {
            count += std::size_t(std::popcount(w & ~(w << 1 | carry)));
            carry = w >> 63;
        });
        return count;
    }

    // Calls f(upper, lower) for each corner squeeze of the grid g these bits
    // were made from: two open cells one row apart and one column aside whose
    // two other neighbours in common are both blocked. Inside the picture
    // only wall blocks, and the ring holds no open cell to pass to.
    template <typename F>
    void forEachSqueeze(const Grid& g, F&& f) const
    {
        const auto width = std::size_t(g.width());
        const std::size_t s = stride_;
        for (std::int32_t y = 0; y + 1 < g.height(); ++y) {
            for (std::size_t x0 = 0; x0 < width; x0 += 64) {
                const std::size_t i = g.index(std::int32_t(x0), y);
                const std::uint64_t here = word(i);
                const std::uint64_t below = word(i + s);
                const std::uint64_t toRight = here & word(i + s + 1) & ~word(i + 1) & ~below;
                const std::uint64_t toLeft = here & word(i + s - 1) & ~word(i - 1) & ~below;
                std::uint64_t any = toRight | toLeft;
                if (width - x0 < 64)
                    any &= (std::uint64_t(1) << (width - x0)) - 1;
                for (; any != 0; any &= any - 1) {
                    const auto k = unsigned(std::countr_zero(any));
                    if (toLeft >> k & 1)
                        f(i + k, i + k + s - 1);
                    if (toRight >> k & 1)
                        f(i + k, i + k + s + 1);
                }
            }
        }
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
    // Rows 1 to side of the square, with an empty row either side. Most
    // ways round are a few steps, so rows are read as the steps reach them.
    std::array<std::uint32_t, side + 2> o{};
    std::array<std::uint32_t, side + 2> reached{};
    std::array<std::uint32_t, side + 2> next{};
    for (int r = c - 1; r <= c + 1; ++r)
        o[std::size_t(r + 1)] = open.window(from, -c, r - c);
    reached[std::size_t(c + 1)] = 1u << c;
    for (int steps = 1; steps <= shortWayRound; ++steps) {
        if (steps < shortWayRound) {
            o[std::size_t(c - steps)] = open.window(from, -c, -steps - 1);
            o[std::size_t(c + steps + 2)] = open.window(from, -c, steps + 1);
        }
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

// Sets of numbers joined pair by pair, each set named by its smallest
// number: a union-find whose names, once settled, are one read away.
class Joins {
public:
    explicit Joins(std::size_t n) : parent_(n)
    {
        for (std::size_t i = 0; i < n; ++i)
            parent_[i] = std::uint32_t(i);
    }
    void join(std::uint32_t a, std::uint32_t b)
    {
        a = find(a);
        b = find(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }
    // After the last join. A number's parent is never above it, so in
    // increasing order each parent's name is already settled.
    void settle()
    {
        for (std::size_t i = 0; i < parent_.size(); ++i)
            parent_[i] = parent_[parent_[i]];
    }
    // The name of a's set, once settled.
    std::uint32_t top(std::uint32_t a) const { return parent_[a]; }

private:
    std::uint32_t find(std::uint32_t a)
    {
        while (parent_[a] != a) {
            parent_[a] = parent_[parent_[a]];
            a = parent_[a];
        }
        return a;
    }

    LargeArray<std::uint32_t> parent_;
};

// The runs of open cells of each row, numbered in reading order, and the
// sets they join into: each run joined to the runs of the row above it
// touches by a side, or with `corners` by a corner too. Per run, then per
// set once settled, the start and finish bits of its cells.
struct RunSets {
    std::uint32_t count;
    Joins joins;
    LargeArray<std::uint8_t> holds;
};

constexpr std::uint8_t holdsStart = Grid::startBit;
constexpr std::uint8_t holdsFinish = Grid::finishBit;

// Calls onRun(begin, end, number) for each run as it is numbered.
template <typename OnRun>
RunSets joinRuns(const Grid& g, const OpenBits& open, bool corners, OnRun&& onRun)
{
    const auto width = std::size_t(g.width());
    const auto height = std::size_t(g.height());
    const std::size_t stride = g.stride();
    const std::size_t reach = corners ? 1 : 0;
    std::size_t runs = 0;
    for (std::size_t y = 0; y < height; ++y)
        runs += open.countRuns(g.index(0, std::int32_t(y)), width);
    const auto count = std::uint32_t(runs);
    RunSets sets{count, Joins(count), LargeArray<std::uint8_t>(count)};
    struct Run {
        std::size_t begin, end;
        std::uint32_t number;
    };
    std::vector<Run> above;
    std::vector<Run> row;
    const std::uint8_t* cells = g.cells();
    std::uint32_t next = 0;
    for (std::size_t y = 0; y < height; ++y) {
        row.clear();
        std::size_t a = 0;
        open.forEachRun(g.index(0, std::int32_t(y)), width, [&](std::size_t begin, std::size_t end) {
            const std::uint32_t number = next++;
            std::uint8_t h = 0;
            for (std::size_t i = begin; i < end; ++i)
                h |= cells[i];
            sets.holds[number] = std::uint8_t(h & (holdsStart | holdsFinish));
            onRun(begin, end, number);
            // The runs above that this one touches: those whose columns
            // overlap its own, or with corners its own and one either side.
            while (a < above.size() && above[a].end + stride + reach <= begin)
                ++a;
            for (std::size_t b = a; b < above.size() && above[b].begin + stride < end + reach; ++b)
                sets.joins.join(above[b].number, number);
            row.push_back({begin, end, number});
        });
        above.swap(row);
    }
    sets.joins.settle();
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::uint32_t top = sets.joins.top(r);
        sets.holds[top] = std::uint8_t(sets.holds[top] | sets.holds[r]);
    }
    return sets;
}

} // namespace

// The open pixels' run numbers, their regions (joined by steps that are no
// corner squeeze), and unless every region holds a start, the regions joined
// through squeezes, which are the sets that any step joins.
struct Connections::Tables {
    LargeArray<std::uint32_t> runOf;
    RunSets regions;
    std::optional<Joins> reach;

    // Bits of `regions.holds` at the top of a set of `reach`.
    static constexpr std::uint8_t reachesStart = 1;
    static constexpr std::uint8_t reachesKey = 8;

    bool everyRegionStarts() const { return !reach.has_value(); }
    // Whether open pixel i joins a start or a finish pixel by any steps.
    bool joinsKey(std::size_t i) const
    {
        return everyRegionStarts()
               || (regions.holds[reach->top(regions.joins.top(runOf[i]))] & reachesKey) != 0;
    }
};

Connections::Connections() = default;
Connections::~Connections() = default;
void Connections::clear() { tables_.reset(); }

// Start pixels beside finish pixels. Eight cells at a time: the finish bits
// of the three rows around them, each shifted a cell either way, say which
// of the eight have a finish among their neighbours, so that noise with a
// start or a finish at every other pixel takes no branch per pixel.
void startTouchingFinish(const Grid& g, MazeFacts& facts)
{
    // Moot when either colour is wall: then no one stands on it.
    if (facts.keys.start == facts.keys.wall || facts.keys.finish == facts.keys.wall)
        return;
    constexpr std::uint64_t everyCell = 0x0101010101010101ull;
    const std::uint8_t* cells = g.cells();
    const std::size_t stride = g.stride();
    const auto load = [&](std::size_t i) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, cells + i, sizeof eight);
        return eight;
    };
    const auto width = std::size_t(g.width());
    FirstCells touching;
    std::int64_t more = 0;
    for (std::int32_t y = 0; y < g.height(); ++y) {
        const std::size_t first = g.index(0, y);
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) {
            const std::size_t i = first + x;
            const std::uint64_t here = load(i);
            // Start, and neither wall nor ring (Grid::isFreeStart).
            const std::uint64_t start = (here >> 1) & ~here & ~(here >> 3) & everyCell;
            if (start == 0)
                continue;
            std::uint64_t finish = 0;
            for (const std::size_t row : {i - stride, i, i + stride})
                finish |= load(row - 1) | load(row) | load(row + 1);
            std::uint64_t hits = start & (finish >> 2) & everyCell;
            // They come in reading order: once the first few are in, the
            // rest are only counted.
            if (touching.full()) {
                more += std::popcount(hits);
                continue;
            }
            for (; hits != 0; hits &= hits - 1)
                touching.add(i + std::size_t(std::countr_zero(hits) / 8));
        }
        for (; x < width; ++x) {
            const std::size_t i = first + x;
            if (!g.isFreeStart(i))
                continue;
            for (std::size_t k = 0; k < neighbourSteps.size(); ++k) {
                if (g.isFinish(g.neighbour(i, k))) {
                    touching.add(i);
                    break;
                }
            }
        }
    }
    facts.startTouchingFinish = touching.places(g);
    facts.startTouchingFinish.count += more;
}

// Breadth-first search from every start pixel to the nearest finish pixel.
// Each reached cell keeps the direction it was reached from, which spares
// looking again at the neighbours its predecessor has looked at. The
// generator's pixelRoute (generate/Route.cpp) searches two bit maps of its
// picture instead. Each is the faster on its own input, so each keeps its
// own: on a 4096 x 4096 maze that search over this grid took 152 ms to this
// one's 129, and this grid built and searched 185 ms to pixelRoute's 153.
void shortestRoute(Grid& g, MazeFacts& facts)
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
                found = g.isFinish(n);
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
}

// Corner squeezes the pointer can reach from the start, and whether the
// finish can be reached without one. The walls split the open pixels into
// regions that steps other than corner squeezes connect; as a diagonal step
// that is no squeeze passes an open pixel beside it, those are the regions
// of straight steps. A squeeze between two regions is a leak through a
// wall; so is one inside a region unless the way round is short. Only what
// the pointer can reach counts: the regions joined to one with a start pixel
// through squeezes. The regions are labelled a row at a time, run by run of
// open pixels, each run joined to the runs it touches in the row above; the
// labels take four bytes a pixel, and only in a maze that has a squeeze
// somewhere.
void cornerSqueezes(const Grid& g, MazeFacts& facts, Connections& found)
{
    found.clear();
    if (!g.hasFreeStart() || !g.hasCornerSqueeze()) {
        facts.reachableWithoutCorners = facts.reachable;
        return;
    }
    const OpenBits open(g);
    LargeArray<std::uint32_t> runOf(g.size());
    RunSets regions = joinRuns(g, open, false, [&](std::size_t begin, std::size_t end, std::uint32_t number) {
        std::fill(runOf.data() + begin, runOf.data() + end, number);
    });
    found.tables_ = std::make_unique<Connections::Tables>(
        Connections::Tables{std::move(runOf), std::move(regions), std::nullopt});
    Connections::Tables& t = *found.tables_;
    const std::uint32_t count = t.regions.count;
    const Joins& region = t.regions.joins;
    LargeArray<std::uint8_t>& holds = t.regions.holds;
    for (std::uint32_t r = 0; r < count; ++r)
        if (region.top(r) == r && (holds[r] & (holdsStart | holdsFinish)) == (holdsStart | holdsFinish))
            facts.reachableWithoutCorners = true;

    // Which regions the pointer reaches: those joined through squeezes to
    // one with a start pixel. When every region has one, as in noise where
    // every floor pixel is start, that is all of them.
    bool everyRegionStarts = true;
    for (std::uint32_t r = 0; r < count && everyRegionStarts; ++r)
        everyRegionStarts = region.top(r) != r || (holds[r] & holdsStart) != 0;
    if (!everyRegionStarts) {
        Joins& reach = t.reach.emplace(count);
        open.forEachSqueeze(g, [&](std::size_t from, std::size_t to) {
            reach.join(region.top(t.runOf[from]), region.top(t.runOf[to]));
        });
        reach.settle();
        for (std::uint32_t r = 0; r < count; ++r) {
            if (region.top(r) != r)
                continue;
            std::uint8_t& top = holds[reach.top(r)];
            if (holds[r] & holdsStart)
                top |= Connections::Tables::reachesStart;
            if (holds[r] & (holdsStart | holdsFinish))
                top |= Connections::Tables::reachesKey;
        }
    }
    const auto reached = [&](std::uint32_t r) {
        return everyRegionStarts || (holds[t.reach->top(r)] & Connections::Tables::reachesStart) != 0;
    };

    // Each squeeze once, from its upper pixel.
    FirstCells leaks;
    open.forEachSqueeze(g, [&](std::size_t from, std::size_t to) {
        const std::uint32_t a = region.top(t.runOf[from]);
        if (!reached(a))
            return;
        if (a != region.top(t.runOf[to]) || !hasShortWayRound(open, from, to))
            leaks.add(from);
    });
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
// there and come back anywhere else along it. When both do, the gaps in the
// border they go through.
void outsideReach(Grid& g, MazeFacts& facts, const Connections& found)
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

    // The gaps are the border's open pixels that join a start or a finish
    // pixel by any steps. The search for corner squeezes knows which do when
    // it ran; otherwise the runs of open pixels are joined by sides and
    // corners here, and those on the border noted as they are numbered.
    FirstCells gaps;
    if (const Connections::Tables* known = found.tables_.get()) {
        const auto gapIf = [&](std::int32_t x, std::int32_t y) {
            const std::size_t i = g.index(x, y);
            if (!g.isBlocked(i) && known->joinsKey(i))
                gaps.add(i);
        };
        for (std::int32_t x = 0; x < g.width(); ++x) {
            gapIf(x, 0);
            if (g.height() > 1)
                gapIf(x, g.height() - 1);
        }
        for (std::int32_t y = 1; y + 1 < g.height(); ++y) {
            gapIf(0, y);
            if (g.width() > 1)
                gapIf(g.width() - 1, y);
        }
        facts.borderGaps = gaps.places(g);
        return;
    }
    const OpenBits open(g);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> border; // (cell, run)
    const auto last = std::size_t(g.height()) - 1;
    const auto lastX = std::size_t(g.width()) - 1;
    const RunSets sets = joinRuns(g, open, true, [&](std::size_t begin, std::size_t end, std::uint32_t number) {
        const auto [x, y] = g.point(begin);
        if (y == 0 || std::size_t(y) == last) {
            for (std::size_t i = begin; i < end; ++i)
                border.emplace_back(std::uint32_t(i), number);
            return;
        }
        if (x == 0)
            border.emplace_back(std::uint32_t(begin), number);
        if (std::size_t(g.point(end - 1).first) == lastX && (x != 0 || end - begin > 1))
            border.emplace_back(std::uint32_t(end - 1), number);
    });
    for (const auto& [i, run] : border)
        if ((sets.holds[sets.joins.top(run)] & (holdsStart | holdsFinish)) != 0)
            gaps.add(i);
    facts.borderGaps = gaps.places(g);
}

} // namespace check
