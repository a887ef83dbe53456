#include "MazeCheck.h"

#include "Game.h"
#include "KeyColors.h"
#include "LargeArray.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <future>

namespace check {

namespace {

// One byte per cell of the picture framed by a ring of one cell, so that
// every pixel has eight neighbours to look at without bounds checks. The low
// four bits say what the pixel is; the high four are a mark the searches
// leave, one search after the other, so a search reads one byte per
// neighbour and needs no array of its own.
enum Cell : std::uint8_t {
    wallBit = 1,
    startBit = 2,
    finishBit = 4,
    ringBit = 8, // the frame around the picture: not part of the maze
    blocked = wallBit | ringBit,
    markMask = 0xF0,
};

// Marks: the shortest route's direction back (1 to 8 a neighbour, 9 a start
// pixel), then the widest route's and the outside flood's.
constexpr std::uint8_t markShift = 4;
constexpr std::uint8_t seedMark = 9;
constexpr std::uint8_t outsideMark = 14;
constexpr std::uint8_t widestMark = 15;

constexpr std::uint8_t mark(std::uint8_t cell) { return cell >> markShift; }
constexpr std::uint8_t withMark(std::uint8_t cell, std::uint8_t m)
{
    return std::uint8_t((cell & ~markMask) | (m << markShift));
}

// The distance of a pixel with no wall anywhere. Above any real distance (a
// side is at most 32767 pixels) with room for one more step, so the passes
// below add without a test.
constexpr std::uint16_t noWall = 40000;
static_assert(noWall > Picture::maxSide + 1 && noWall < 0xFFFF);

class Grid {
public:
    Grid(const Picture& picture, const KeyColors& keys, MazeFacts& facts)
        : width_(picture.width()), height_(picture.height()), stride_(std::size_t(width_) + 2),
          cells_(stride_ * (std::size_t(height_) + 2), ringBit)
    {
        offsets_ = {-std::ptrdiff_t(stride_) - 1, -std::ptrdiff_t(stride_), -std::ptrdiff_t(stride_) + 1, -1, 1,
                    std::ptrdiff_t(stride_) - 1, std::ptrdiff_t(stride_), std::ptrdiff_t(stride_) + 1};
        classify(picture, keys, facts);
    }

    std::size_t index(std::int32_t x, std::int32_t y) const { return (std::size_t(y) + 1) * stride_ + std::size_t(x) + 1; }
    Point point(std::size_t i) const
    {
        return {std::int32_t(i % stride_) - 1, std::int32_t(i / stride_) - 1};
    }

    std::int32_t width_;
    std::int32_t height_;
    std::size_t stride_;
    LargeArray<std::uint8_t> cells_;
    std::array<std::ptrdiff_t, 8> offsets_;

private:
    void classify(const Picture& picture, const KeyColors& keys, MazeFacts& facts)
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
        std::array<std::int64_t, 8> nearCount{};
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
                        lastNear = std::uint8_t((near(c, keys.wall) ? 1 : 0) | (near(c, keys.start) ? 2 : 0)
                                                | (near(c, keys.finish) ? 4 : 0));
                    lastWord = word;
                    haveLast = true;
                }
                out[x] = lastCell;
                ++cellCount[lastCell];
                ++nearCount[lastNear];
            }
        }
        for (std::size_t k = 0; k < 8; ++k) {
            facts.wallPixels += k & wallBit ? cellCount[k] : 0;
            facts.startPixels += k & startBit ? cellCount[k] : 0;
            facts.finishPixels += k & finishBit ? cellCount[k] : 0;
            facts.nearWallPixels += k & 1 ? nearCount[k] : 0;
            facts.nearStartPixels += k & 2 ? nearCount[k] : 0;
            facts.nearFinishPixels += k & 4 ? nearCount[k] : 0;
        }
    }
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

// The neighbours in the order of Grid::offsets_, as (dx, dy).
constexpr std::array<std::array<int, 2>, 8> neighbourSteps = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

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
    LargeArray<std::uint8_t>& cells = g.cells_;
    std::vector<std::uint32_t> frontier;
    std::vector<std::uint32_t> next;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if ((cells[i] & (startBit | blocked)) == startBit) {
            cells[i] = withMark(cells[i], seedMark);
            frontier.push_back(std::uint32_t(i));
        }
    }
    std::int64_t steps = 0;
    std::size_t reached = 0;
    bool found = false;
    while (!frontier.empty() && !found) {
        ++steps;
        next.clear();
        for (const std::uint32_t i : frontier) {
            const FreshNeighbours& fresh = freshAfter[mark(cells[i])];
            for (std::uint8_t f = 0; f < fresh.count && !found; ++f) {
                const std::uint8_t k = fresh.index[f];
                const std::size_t n = std::size_t(std::ptrdiff_t(i) + g.offsets_[k]);
                if (cells[n] & (blocked | markMask))
                    continue;
                cells[n] = withMark(cells[n], std::uint8_t(k + 1));
                if (cells[n] & finishBit) {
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
        const std::uint8_t m = mark(cells[i]);
        if (m == seedMark)
            break;
        i = std::size_t(std::ptrdiff_t(i) - g.offsets_[m - 1]);
    }
    std::reverse(facts.route.begin(), facts.route.end());
}

// Which start and finish pixels connect to the outside: flood from every
// floor pixel on the picture's edge, since the pointer may leave the picture
// there and come back anywhere else along it.
void outsideReach(Grid& g, MazeFacts& facts)
{
    std::vector<std::uint32_t> stack;
    const auto visit = [&](std::size_t i) {
        if ((g.cells_[i] & blocked) || mark(g.cells_[i]) == outsideMark)
            return;
        g.cells_[i] = withMark(g.cells_[i], outsideMark);
        stack.push_back(std::uint32_t(i));
    };
    for (std::int32_t x = 0; x < g.width_; ++x) {
        visit(g.index(x, 0));
        visit(g.index(x, g.height_ - 1));
    }
    for (std::int32_t y = 0; y < g.height_; ++y) {
        visit(g.index(0, y));
        visit(g.index(g.width_ - 1, y));
    }
    bool start = false;
    bool finish = false;
    while (!stack.empty() && !(start && finish)) {
        const std::size_t i = stack.back();
        stack.pop_back();
        start = start || (g.cells_[i] & startBit);
        finish = finish || (g.cells_[i] & finishBit);
        for (const std::ptrdiff_t o : g.offsets_)
            visit(std::size_t(std::ptrdiff_t(i) + o));
    }
    facts.outsideBypass = start && finish;
}

// The widest route: the largest clearance c such that some route keeps at
// least c from every wall. A search that always goes on from the widest
// place reached so far; as clearances are small integers, a bucket per value
// keeps it linear.
std::optional<std::int32_t> widestRoute(Grid& g, const LargeArray<std::uint16_t>& d)
{
    std::uint16_t top = 0;
    for (std::size_t i = 0; i < g.cells_.size(); ++i)
        if ((g.cells_[i] & (startBit | blocked)) == startBit)
            top = std::max(top, d[i]);
    std::vector<std::vector<std::uint32_t>> buckets(std::size_t(top) + 1);
    for (std::size_t i = 0; i < g.cells_.size(); ++i) {
        if ((g.cells_[i] & (startBit | blocked)) == startBit) {
            g.cells_[i] = withMark(g.cells_[i], widestMark);
            buckets[d[i]].push_back(std::uint32_t(i));
        }
    }
    for (std::size_t level = top + std::size_t(1); level-- > 0;) {
        auto& bucket = buckets[level];
        while (!bucket.empty()) {
            const std::size_t i = bucket.back();
            bucket.pop_back();
            if (g.cells_[i] & finishBit) {
                if (level == noWall)
                    return std::nullopt;
                return std::int32_t(level);
            }
            for (const std::ptrdiff_t o : g.offsets_) {
                const std::size_t n = std::size_t(std::ptrdiff_t(i) + o);
                if ((g.cells_[n] & blocked) || mark(g.cells_[n]) == widestMark)
                    continue;
                g.cells_[n] = withMark(g.cells_[n], widestMark);
                // Never above the current level, so the bucket being emptied
                // or one below it: the search only goes down.
                buckets[std::min<std::size_t>(level, d[n])].push_back(std::uint32_t(n));
            }
        }
        std::vector<std::uint32_t>().swap(bucket);
    }
    return std::nullopt;
}

bool startTouchesFinish(const Grid& g)
{
    for (std::size_t i = 0; i < g.cells_.size(); ++i) {
        if (!(g.cells_[i] & startBit))
            continue;
        for (const std::ptrdiff_t o : g.offsets_)
            if (g.cells_[std::size_t(std::ptrdiff_t(i) + o)] & finishBit)
                return true;
    }
    return false;
}

} // namespace

int maxChannelDistance(TColor a, TColor b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TColor routeColor(const KeyColors& keys)
{
    // Magenta, cyan, orange, blue, in TColor's 0x00BBGGRR order.
    constexpr std::array<TColor, 4> candidates = {0xFF00FF, 0xFFFF00, 0x0080FF, 0xFF0000};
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
    // Moot when either colour is wall: then no one stands on it.
    facts.startTouchesFinish = keys.start != keys.wall && keys.finish != keys.wall && startTouchesFinish(grid);
    // The searches in this order: each leaves its marks over the last one's.
    shortestRoute(grid, wantRoute, facts);
    if (facts.reachable)
        facts.narrowestGap = widestRoute(grid, distances.get());
    outsideReach(grid, facts);
    return facts;
}

std::vector<Warning> warningsFor(const MazeFacts& f)
{
    std::vector<Warning> w;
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
    if (f.startTouchesFinish)
        w.push_back(Warning::StartTouchesFinish);
    if (f.outsideBypass)
        w.push_back(Warning::OutsideBypass);
    if (f.nearWallPixels > 0)
        w.push_back(Warning::NearWall);
    if (f.nearStartPixels > 0)
        w.push_back(Warning::NearStart);
    if (f.nearFinishPixels > 0)
        w.push_back(Warning::NearFinish);
    return w;
}

} // namespace check
