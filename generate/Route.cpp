#include "Route.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace generate {

namespace {

// Breadth-first along the passages from `from`: the last cell reached and
// its distance. Each cell's `marked` bit is seen as "reached" when it equals
// `reachedWhenSet`, and flipped on reaching, so two searches in turn need no
// clearing between them.
std::pair<std::uint32_t, std::int64_t> farthest(Grid& grid, std::uint32_t from, bool reachedWhenSet,
                                                std::vector<std::uint32_t>& queue)
{
    const auto reached = [&](std::uint32_t a) { return bool(grid[a] & marked) == reachedWhenSet; };
    queue.clear();
    queue.push_back(from);
    grid[from] ^= marked;
    std::size_t head = 0;
    std::size_t layerEnd = 1;
    std::int64_t distance = 0;
    std::uint32_t last = from;
    while (head < queue.size()) {
        if (head == layerEnd) {
            ++distance;
            layerEnd = queue.size();
        }
        const std::uint32_t a = queue[head++];
        last = a;
        std::uint32_t n = 0;
        for (int d = 0; d < 4; ++d)
            if (grid.neighbour(a, d, n) && grid.isOpen(a, d) && !reached(n)) {
                grid[n] ^= marked;
                queue.push_back(n);
            }
    }
    return {last, distance};
}

} // namespace

Ends farApart(Grid& grid, std::vector<std::uint32_t>& queue)
{
    const auto first = farthest(grid, 0, false, queue);
    const auto second = farthest(grid, first.first, true, queue);
    return {second.first, first.first, second.second};
}

// The picture's edge is all wall, so no open pixel lies on it and its
// neighbours need no bounds tests. The checker's shortestRoute
// (check/Searches.cpp) is the same search over its own grid of a byte a
// pixel; each is the faster on its own input, so they stay two. On a 4096 x
// 4096 maze of 5-pixel corridors, that grid built and searched took 185 ms
// against this search's 153, and this search over that grid 152 ms against
// shortestRoute's 129; the generator, and the page with it, would also
// depend on the checker.
std::int64_t pixelRoute(const Picture& picture, const Colors& colors)
{
    const std::int64_t w = picture.width();
    const std::int64_t h = picture.height();
    const std::uint32_t* px = picture.bits();
    const std::uint32_t wallWord = Picture::toStored(colors.wall);
    const std::uint32_t startWord = Picture::toStored(colors.start);
    const std::uint32_t finishWord = Picture::toStored(colors.finish);
    const auto blocked = [&](std::int64_t i) { return px[i] == wallWord || i == 1 || i == 2; };
    for (std::int64_t x = 0; x < w; ++x)
        if (!blocked(x) || !blocked((h - 1) * w + x))
            throw std::logic_error("a generated maze has an open pixel on its top or bottom edge");
    for (std::int64_t y = 0; y < h; ++y)
        if (!blocked(y * w) || !blocked(y * w + w - 1))
            throw std::logic_error("a generated maze has an open pixel on its left or right edge");

    // The search reads two maps of a bit a pixel, made in one pass over the
    // picture, each word of the open pixels not reached yet beside its word
    // of the finish pixels; the picture itself, 16 times larger, is not read
    // again (up to 15% less time for the whole tool, 3% more memory).
    const std::int64_t n = w * h;
    const std::size_t words = std::size_t((n + 63) / 64);
    std::vector<std::uint64_t> maps(2 * words, 0);
    std::vector<std::uint32_t> layer, next;
    for (std::int64_t base = 0; base < n; base += 64) {
        std::uint64_t open = 0, ends = 0;
        const std::int64_t count = std::min<std::int64_t>(64, n - base);
        for (std::int64_t k = 0; k < count; ++k) {
            const std::uint32_t word = px[base + k];
            open |= std::uint64_t(word != wallWord) << k;
            ends |= std::uint64_t(word == finishWord) << k;
            if (word == startWord && base + k != 1 && base + k != 2)
                layer.push_back(std::uint32_t(base + k));
        }
        maps[2 * std::size_t(base >> 6)] = open;
        maps[2 * std::size_t(base >> 6) + 1] = ends;
    }
    maps[0] &= ~std::uint64_t{0b110};
    maps[1] &= ~std::uint64_t{0b110};
    for (const std::uint32_t i : layer)
        maps[2 * (i >> 6)] &= ~(std::uint64_t{1} << (i & 63));
    const std::array<std::int64_t, 8> steps{-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    for (std::int64_t distance = 1; !layer.empty(); ++distance) {
        next.clear();
        for (const std::uint32_t i : layer)
            for (const std::int64_t s : steps) {
                const std::uint64_t j = std::uint64_t(std::int64_t(i) + s);
                std::uint64_t* word = &maps[2 * (j >> 6)];
                const std::uint64_t bit = std::uint64_t{1} << (j & 63);
                if (!(*word & bit))
                    continue;
                if (word[1] & bit)
                    return distance;
                *word &= ~bit;
                next.push_back(std::uint32_t(j));
            }
        layer.swap(next);
    }
    throw std::logic_error("a generated maze has no route from its start to its finish");
}

} // namespace generate
