// Times the BMP reader on a 4096 x 4096 24-bit maze, run under Node:
//   node build-web/bin/bench_decode_web.js [RUNS]
// Prints the median and the fastest of the runs in milliseconds, to set
// beside the native reader's figure from bench/decode, and the first run
// alone, which also grows the module's memory.
//
// The reader is called through a pointer the optimiser cannot see through,
// as the page calls it from its script once per Open. Inlined into main,
// which is entered once, its loops would run V8's baseline code for the
// whole run: V8 compiles a hot WebAssembly function again with its
// optimising compiler, but only calls after that use the new code (there is
// no on-stack replacement for WebAssembly), and main is never called again.

#include "game/Picture.h"
#include "game/loader/PictureLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr std::uint32_t side = 4096;

Picture (*volatile decode)(PictureFormat, std::span<const std::uint8_t>) = decodePicture;

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Blocks of 16 pixels in four colours, as a drawn maze has.
std::vector<std::uint8_t> mazeFile()
{
    const std::uint32_t stride = side * 3;
    std::vector<std::uint8_t> file(54 + std::size_t{stride} * side);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, side);
    put32(file, 22, side);
    file[26] = 1;
    file[28] = 24;
    const std::uint8_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 255, 0}, {0, 0, 255}};
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint32_t block = (x / 16) * 7919 + (y / 16) * 104729;
            const auto* c = colours[(block * 2654435761u) >> 30];
            std::copy(c, c + 3, file.begin() + static_cast<std::ptrdiff_t>(54 + std::size_t{y} * stride + x * 3));
        }
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::vector<std::uint8_t> file = mazeFile();
    std::vector<double> times;
    std::uint64_t check = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Picture picture = decode(PictureFormat::Bitmap, file);
        const auto end = std::chrono::steady_clock::now();
        check += picture.bits()[i];
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("decode 4096x4096 24-bit: median %.1f ms, fastest %.1f ms over %d runs, the first %.1f ms (%llu)\n",
                times[times.size() / 2], times.front(), runs, first, static_cast<unsigned long long>(check & 1));
    return 0;
}
