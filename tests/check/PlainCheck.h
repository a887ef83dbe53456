#pragma once

// The checker's answers worked out the slow, obvious way, for the tests and
// the checker's fuzzer to hold the real searches to.

#include "game/Picture.h"
#include "check/Grid.h"
#include "check/MazeCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace plain {

// The same answers worked out the slow, obvious way: clearance by looking at
// every wall pixel, routes by a plain search over the pixels far enough from
// walls. A wall-free picture has no clearance to report.
struct Plain {
    bool reachable = false;
    std::optional<std::int64_t> length;
    std::optional<std::int32_t> gap;
    bool reachableWithoutCorners = false;
    std::int64_t cornerLeaks = 0;
    bool outsideBypass = false;
    std::vector<check::Point> borderGaps; // in reading order
    std::vector<check::Point> startTouchingFinish; // in reading order
};

// Start pixels, not wall, with a finish pixel among their eight neighbours.
inline void plainTouching(const Picture& p, const KeyColors& k, Plain& r)
{
    for (std::int32_t y = 0; y < p.height(); ++y)
        for (std::int32_t x = 0; x < p.width(); ++x) {
            if (p.pixel(x, y) != k.start || k.start == k.wall)
                continue;
            bool touches = false;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    touches |= (dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < p.width() && ny < p.height()
                               && p.pixel(nx, ny) == k.finish;
                }
            if (touches)
                r.startTouchingFinish.emplace_back(x, y);
        }
}

// Corner squeezes the slow way: every diagonal step between two wall pixels
// touching at a corner, counted when the start reaches it and no way round
// of at most eight other steps joins its two pixels.
inline void plainCorners(const Picture& p, const KeyColors& k, Plain& r)
{
    const std::int32_t w = p.width();
    const std::int32_t h = p.height();
    const auto open = [&](std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && p.pixel(x, y) != k.wall;
    };
    const auto squeeze = [&](std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
        return dx != 0 && dy != 0 && !open(x + dx, y) && !open(x, y + dy) && x + dx >= 0 && x + dx < w
               && y + dy >= 0 && y + dy < h;
    };
    // Steps from the start pixels, or from one pixel, with or without squeezes.
    const auto distances = [&](std::vector<std::pair<std::int32_t, std::int32_t>> from, bool squeezes) {
        std::vector<std::int64_t> dist(std::size_t(w * h), -1);
        for (const auto& [x, y] : from)
            dist[std::size_t(y * w + x)] = 0;
        for (std::size_t q = 0; q < from.size(); ++q) {
            const auto [x, y] = from[q];
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    if (!open(x + dx, y + dy) || (!squeezes && squeeze(x, y, dx, dy)))
                        continue;
                    auto& d = dist[std::size_t((y + dy) * w + x + dx)];
                    if (d < 0) {
                        d = dist[std::size_t(y * w + x)] + 1;
                        from.emplace_back(x + dx, y + dy);
                    }
                }
        }
        return dist;
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> starts;
    for (std::int32_t i = 0; i < w * h; ++i)
        if (p.pixel(i % w, i / w) == k.start && open(i % w, i / w))
            starts.emplace_back(i % w, i / w);
    const auto withSqueezes = distances(starts, true);
    const auto without = distances(starts, false);
    for (std::int32_t i = 0; i < w * h; ++i)
        if (p.pixel(i % w, i / w) == k.finish && without[std::size_t(i)] >= 0)
            r.reachableWithoutCorners = true;
    for (std::int32_t y = 0; y + 1 < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            for (const std::int32_t dx : {-1, 1}) {
                if (!open(x, y) || !open(x + dx, y + 1) || !squeeze(x, y, dx, 1)
                    || withSqueezes[std::size_t(y * w + x)] < 0)
                    continue;
                const auto round = distances({{x, y}}, false)[std::size_t((y + 1) * w + x + dx)];
                r.cornerLeaks += round < 0 || round > 8 ? 1 : 0;
            }
}

// The way round the outside the slow way: the start and the finish each join
// an open border pixel by any steps, and the border's open pixels that join
// a start or a finish pixel are the gaps.
inline void plainOutside(const Picture& p, const KeyColors& k, Plain& r)
{
    const std::int32_t w = p.width();
    const std::int32_t h = p.height();
    const auto open = [&](std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && p.pixel(x, y) != k.wall;
    };
    const auto border = [&](std::int32_t x, std::int32_t y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; };
    // The pixels joined to those that `seed` picks.
    const auto joined = [&](const auto& seed) {
        std::vector<char> in(std::size_t(w * h), 0);
        std::vector<check::Point> todo;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (open(x, y) && seed(x, y)) {
                    in[std::size_t(y * w + x)] = 1;
                    todo.emplace_back(x, y);
                }
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx)
                    if (open(x + dx, y + dy) && !in[std::size_t((y + dy) * w + x + dx)]) {
                        in[std::size_t((y + dy) * w + x + dx)] = 1;
                        todo.emplace_back(x + dx, y + dy);
                    }
        }
        return in;
    };
    const auto outside = joined(border);
    const auto keyed = joined([&](std::int32_t x, std::int32_t y) {
        return p.pixel(x, y) == k.start || p.pixel(x, y) == k.finish;
    });
    bool start = false;
    bool finish = false;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (outside[std::size_t(y * w + x)]) {
                start = start || p.pixel(x, y) == k.start;
                finish = finish || p.pixel(x, y) == k.finish;
            }
    r.outsideBypass = start && finish;
    for (std::int32_t y = 0; r.outsideBypass && y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (border(x, y) && keyed[std::size_t(y * w + x)])
                r.borderGaps.emplace_back(x, y);
}

inline Plain plainCheck(const Picture& p, const KeyColors& k)
{
    const std::int32_t w = p.width();
    const std::int32_t h = p.height();
    std::vector<std::int32_t> clearance(std::size_t(w * h), -1);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            for (std::int32_t wy = 0; wy < h; ++wy)
                for (std::int32_t wx = 0; wx < w; ++wx)
                    if (p.pixel(wx, wy) == k.wall) {
                        const std::int32_t c = std::max(std::abs(wx - x), std::abs(wy - y));
                        auto& best = clearance[std::size_t(y * w + x)];
                        best = best < 0 ? c : std::min(best, c);
                    }
    // Steps from the start over pixels whose clearance is at least `least`.
    const auto search = [&](std::int32_t least) -> std::optional<std::int64_t> {
        std::vector<std::int64_t> dist(std::size_t(w * h), -1);
        std::vector<std::size_t> queue;
        for (std::int32_t i = 0; i < w * h; ++i)
            if (p.pixel(i % w, i / w) == k.start && clearance[std::size_t(i)] >= least) {
                dist[std::size_t(i)] = 0;
                queue.push_back(std::size_t(i));
            }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::int32_t x = std::int32_t(queue[q]) % w;
            const std::int32_t y = std::int32_t(queue[q]) / w;
            if (p.pixel(x, y) == k.finish)
                return dist[queue[q]];
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const std::size_t n = std::size_t(ny * w + nx);
                    if (dist[n] >= 0 || p.pixel(nx, ny) == k.wall || clearance[n] < least)
                        continue;
                    dist[n] = dist[queue[q]] + 1;
                    queue.push_back(n);
                }
        }
        return std::nullopt;
    };
    Plain r;
    r.length = search(-1);
    r.reachable = r.length.has_value();
    for (std::int32_t c = 1; r.reachable && c <= std::max(w, h) && search(c); ++c)
        r.gap = c;
    if (r.reachable && clearance[0] < 0)
        r.gap.reset();
    plainCorners(p, k, r);
    return r;
}

// Smoothed edges the slow way: from every wall pixel in each of the four
// ways, the floor pixels that follow cut into runs of one colour; the most
// runs that are shades from the wall to the floor run after them, in order,
// are edge, as are their pixels not near a key colour. In reading order.
inline std::vector<check::Point> plainSmoothedEdges(const Picture& p, const KeyColors& k)
{
    const std::int32_t w = p.width();
    const std::int32_t h = p.height();
    const auto isFloor = [&](std::int32_t x, std::int32_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const TColor c = p.pixel(x, y);
        return c != k.wall && c != k.start && c != k.finish;
    };
    const auto nearKey = [&](TColor c) {
        for (const TColor key : {k.wall, k.start, k.finish})
            if (key != clInvalid && check::maxChannelDistance(c, key) <= check::nearColorDistance)
                return true;
        return false;
    };
    std::vector<bool> edge(std::size_t(w) * std::size_t(h), false);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            if (p.pixel(x, y) != k.wall)
                continue;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                // runs[r] = {colour, last step}; the wall is run 0.
                std::vector<std::pair<TColor, int>> runs{{k.wall, 0}};
                for (int j = 1; j <= check::maxBlendWidth + 1 && isFloor(x + j * dx, y + j * dy); ++j) {
                    const TColor c = p.pixel(x + j * dx, y + j * dy);
                    if (c != runs.back().first)
                        runs.emplace_back(c, j);
                    runs.back().second = j;
                }
                for (int blend = int(runs.size()) - 2; blend > 0; --blend) {
                    bool shades = true;
                    double last = 0;
                    for (int r = 1; r <= blend && shades; ++r) {
                        const double share = check::blendShare(runs[std::size_t(r)].first, k.wall,
                                                               runs[std::size_t(blend + 1)].first);
                        shades = share > last;
                        last = share;
                    }
                    if (!shades)
                        continue;
                    for (int j = 1; j <= runs[std::size_t(blend)].second; ++j)
                        if (!nearKey(p.pixel(x + j * dx, y + j * dy)))
                            edge[std::size_t(y + j * dy) * std::size_t(w) + std::size_t(x + j * dx)] = true;
                    break;
                }
            }
        }
    std::vector<check::Point> found;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (edge[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                found.emplace_back(x, y);
    return found;
}

} // namespace plain
