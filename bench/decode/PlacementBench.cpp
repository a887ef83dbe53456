// The 8-bit loop at each placement against a 64-byte line, built by
// bench/decode/placement.sh: the row decoders' old one-pixel loop beside
// paletteRow8, the output small enough to stay in cache, so the loop alone counts.
#include "game/loader/PaletteRows.h"
#include <chrono>
#include <cstdio>
#include <vector>
#include <algorithm>
using namespace bmp;
[[gnu::noinline, gnu::aligned(64)]] void oldRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t w, const Palette& p)
{
    asm volatile(".skip " PADS ", 0x90");
    for (std::size_t x = 0; x < w; ++x) dst[x] = p[src[x]];
}
[[gnu::noinline, gnu::aligned(64)]] void newRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t w, const Palette& p)
{
    asm volatile(".skip " PADS ", 0x90");
    paletteRow8(src, dst, w, p);
}
#ifndef PAD
#error build with -DPAD=N and PADS the same number as a string
#endif

int main()
{
    const std::size_t side = 360;
    std::vector<std::uint8_t> src(side * side);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = (i / 16 * 2654435761u) >> 30;
    std::vector<std::uint32_t> dst(side * side, 1);
    Palette pal{}; for (int i = 0; i < 256; ++i) pal[i] = i * 0x10101u;
    for (auto f : {oldRow, newRow}) {
        std::vector<double> t;
        for (int r = 0; r < 2000; ++r) {
            auto a = std::chrono::steady_clock::now();
            for (std::size_t y = 0; y < side; ++y) f(src.data() + y * side, dst.data() + y * side, side, pal);
            t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        }
        std::sort(t.begin(), t.end());
        std::printf("pad %d %s %.0f ps/px\n", PAD, f == oldRow ? "old" : "new", t[0] * 1e9 / (side * side));
    }
}
