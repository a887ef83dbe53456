// The checker's searches against the slow, obvious way of working out the
// same answers, on small pictures the fuzzer draws. The first two bytes give
// the size (1 to 24 pixels a side, or a word's width or either side of it,
// at most 1024 pixels in all, so that the slow way stays fast), and every
// byte after them four pixels, two bits each: floor, wall, start or finish.
// The search for smoothed edges is held to the slow way on the same picture
// with its finish pixels in greys, by their place.
// A difference, a crash or a sanitizer report is a finding.
#include "tests/check/PlainCheck.h"
#include "check/MazeCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::int32_t side(std::uint8_t b)
{
    // Rows of 63 to 65 pixels cross a 64-bit word.
    constexpr std::int32_t wordSides[] = {63, 64, 65};
    return b >= 240 ? wordSides[b % 3] : 1 + b % 24;
}

[[noreturn]] void differ(const char* what, const std::string& ours, const std::string& plain)
{
    std::fprintf(stderr, "the checker and the slow way differ on %s: %s against %s\n", what, ours.c_str(),
                 plain.c_str());
    std::abort();
}

template <typename T>
std::string text(const T& v)
{
    return std::to_string(v);
}
template <typename T>
std::string text(const std::optional<T>& v)
{
    return v ? std::to_string(*v) : "none";
}
std::string text(const std::vector<check::Point>& v)
{
    std::string s;
    for (const auto& [x, y] : v)
        s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return s;
}

template <typename T>
void same(const char* what, const T& ours, const T& plain)
{
    if (!(ours == plain))
        differ(what, text(ours), text(plain));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int32_t w = side(data[0]);
    const std::int32_t h = std::max(1, std::min(side(data[1]), 1024 / w));
    const TColor colours[4] = {clWhite, clBlack, clLime, clRed};
    const KeyColors keys{clBlack, clLime, clRed, false};
    Picture maze = Picture::bitmap(w, h, clWhite);
    for (std::int32_t i = 0; i < w * h; ++i) {
        const std::size_t at = 2 + std::size_t(i) / 4;
        const unsigned pixel = at < size ? data[at] >> (2 * (i % 4)) & 3 : 0;
        maze.setPixel(i % w, i / w, colours[pixel]);
    }
    const check::MazeFacts f = check::checkMaze(maze, keys);
    plain::Plain p = plain::plainCheck(maze, keys);
    plain::plainOutside(maze, keys, p);
    same("reachable", f.reachable, p.reachable);
    same("the route's length", f.routeLength, p.length);
    same("the narrowest gap", f.narrowestGap, p.gap);
    same("reachable without squeezes", f.reachableWithoutCorners, p.reachable && p.reachableWithoutCorners);
    same("corner squeezes", f.cornerLeaks.count, p.cornerLeaks);
    same("the way round the outside", f.outsideBypass, p.outsideBypass);
    same("border gaps", f.borderGaps.count, std::int64_t(p.borderGaps.size()));
    p.borderGaps.resize(std::min(p.borderGaps.size(), check::Places::kept));
    same("the first border gaps", f.borderGaps.first, p.borderGaps);

    constexpr TColor greys[3] = {rgb(0x40, 0x40, 0x40), rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0)};
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (maze.pixel(x, y) == clRed)
                maze.setPixel(x, y, greys[(x + 2 * y) % 3]);
    const check::MazeFacts shaded = check::checkMaze(maze, keys);
    std::vector<check::Point> edges = plain::plainSmoothedEdges(maze, keys);
    same("smoothed edges", shaded.smoothedEdges.count, std::int64_t(edges.size()));
    edges.resize(std::min(edges.size(), check::Places::kept));
    same("the first smoothed edges", shaded.smoothedEdges.first, edges);
    return 0;
}
