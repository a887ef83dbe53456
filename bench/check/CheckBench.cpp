// Run: build/bin/bench_check. The whole analysis (checkMaze, as the checker
// runs it) on six 4096 x 4096 pictures: a clean maze of 5-pixel corridors
// and 3-pixel walls, black-and-white noise keyed two ways, noise of the
// four colours a maze is drawn in, with and without a few pixels of a
// second floor colour, and a random colour at every pixel. Each
// reports ns per pixel and, after the clean maze has run, its time against
// the clean maze's ("vs_clean").
#include "check/MazeCheck.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t side = 4096;

// The key pixels of the first row: wall, start and finish colour.
void setKeys(Picture& p, TColor wall, TColor start, TColor finish)
{
    p.setPixel(0, 0, wall);
    p.setPixel(1, 0, start);
    p.setPixel(2, 0, finish);
}

// A maze of its own, kept as the yardstick the figures in bench/README.md
// were measured against: a depth-first backtracker over 8-pixel cells, start
// in the first cell, finish in the last.
Picture cleanMaze()
{
    constexpr std::int32_t wall = 3;
    constexpr std::int32_t pitch = 8;
    constexpr std::int32_t cells = (side - wall) / pitch;
    Picture p = Picture::bitmap(side, side, clBlack);
    std::mt19937 rng(side);
    std::vector<std::uint8_t> seen(std::size_t(cells) * cells, 0);
    const auto openBlock = [&](std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, TColor c) {
        for (std::int32_t y = y0; y < y0 + h; ++y)
            for (std::int32_t x = x0; x < x0 + w; ++x)
                p.setPixel(x, y, c);
    };
    const auto cellX = [](std::int32_t i) { return wall + i * pitch; };
    std::vector<std::pair<std::int32_t, std::int32_t>> stack{{0, 0}};
    seen[0] = 1;
    openBlock(cellX(0), cellX(0), pitch - wall, pitch - wall, clWhite);
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        std::array<std::pair<std::int32_t, std::int32_t>, 4> fresh;
        std::size_t n = 0;
        for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const std::int32_t k = i + di;
            const std::int32_t l = j + dj;
            if (k >= 0 && l >= 0 && k < cells && l < cells && !seen[std::size_t(l) * cells + k])
                fresh[n++] = {k, l};
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const auto [k, l] = fresh[rng() % n];
        seen[std::size_t(l) * cells + k] = 1;
        openBlock(cellX(k), cellX(l), pitch - wall, pitch - wall, clWhite);
        // The wall between the two cells.
        openBlock(cellX(std::min(i, k)) + (k != i ? pitch - wall : 0), cellX(std::min(j, l)) + (l != j ? pitch - wall : 0),
                  k != i ? wall : pitch - wall, l != j ? wall : pitch - wall, clWhite);
        stack.emplace_back(k, l);
    }
    openBlock(cellX(0), cellX(0), pitch - wall, pitch - wall, clLime);
    openBlock(cellX(cells - 1), cellX(cells - 1), pitch - wall, pitch - wall, clRed);
    setKeys(p, clBlack, clLime, clRed);
    return p;
}

// A picture drawn from one seeded source, `run` pixels of a row from each
// number it gives: colourOf(number, i) is the colour of the i-th of them.
template <typename ColourOf>
Picture randomPicture(std::uint32_t seed, std::int32_t run, ColourOf colourOf)
{
    Picture p = Picture::bitmap(side, side, clBlack);
    std::mt19937 rng(seed);
    for (std::int32_t y = 0; y < side; ++y)
        for (std::int32_t x = 0; x < side; x += run) {
            const std::uint32_t v = rng();
            for (std::int32_t i = 0; i < run; ++i)
                p.setPixel(x + i, y, colourOf(v, i));
        }
    return p;
}

// Black and white at random. The key pixels say black wall, white start and
// black finish: every floor pixel is start, which makes the searches look at
// every corner squeeze, the hardest of the ways noise can be keyed.
Picture noise()
{
    Picture p = randomPicture(1, 32, [](std::uint32_t bits, std::int32_t i) {
        return bits >> i & 1 ? clWhite : clBlack;
    });
    setKeys(p, clBlack, clWhite, clBlack);
    return p;
}

// The same noise with a green start pixel and a red finish pixel at every
// 8192 or so: every search runs, over the whole picture.
Picture noiseWithStartsAndFinishes()
{
    Picture p = noise();
    std::mt19937 rng(3);
    for (int k = 0; k < 2048; ++k) {
        p.setPixel(std::int32_t(rng() % side), std::int32_t(rng() % side), clLime);
        p.setPixel(std::int32_t(rng() % side), std::int32_t(rng() % side), clRed);
    }
    setKeys(p, clBlack, clLime, clRed);
    return p;
}

// Wall, floor, start and finish at random, each a quarter of the pixels:
// starts and finishes everywhere, most of them touching, and a corner
// squeeze at nearly every block of four.
Picture fourColourNoise()
{
    constexpr std::array<TColor, 4> colours = {clBlack, clWhite, clLime, clRed};
    Picture p = randomPicture(4, 16, [&](std::uint32_t bits, std::int32_t i) { return colours[bits >> (2 * i) & 3]; });
    setKeys(p, clBlack, clLime, clRed);
    return p;
}

// The same noise with a few pixels of a second floor colour, a grey a
// smoothing would leave beside black: the floor is no longer one colour, so
// the search for smoothed edges runs beside every wall pixel.
Picture fourColourNoiseWithAShade()
{
    Picture p = fourColourNoise();
    std::mt19937 rng(5);
    for (int k = 0; k < 16; ++k)
        p.setPixel(std::int32_t(rng() % side), std::int32_t(1 + rng() % (side - 1)), rgb(0x80, 0x80, 0x80));
    return p;
}

Picture randomColours()
{
    return randomPicture(2, 1, [](std::uint32_t v, std::int32_t) {
        return rgb(std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16));
    });
}

// The clean maze's time per run in this process, for the others' ratio.
double cleanSeconds = 0;

void run(benchmark::State& state, Picture (*make)(), bool clean)
{
    Picture maze = make();
    const KeyColors keys = check::takeKeyColors(maze);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        check::MazeFacts f = check::checkMaze(maze, keys);
        benchmark::DoNotOptimize(f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perRun = total / double(state.iterations());
    state.counters["ns_per_pixel"] = perRun * 1e9 / (double(side) * side);
    if (clean)
        cleanSeconds = perRun;
    else if (cleanSeconds > 0)
        state.counters["vs_clean"] = perRun / cleanSeconds;
}

void BM_CleanMaze(benchmark::State& state) { run(state, cleanMaze, true); }
void BM_BlackAndWhiteNoise(benchmark::State& state) { run(state, noise, false); }
void BM_NoiseWithStartsAndFinishes(benchmark::State& state) { run(state, noiseWithStartsAndFinishes, false); }
void BM_FourColourNoise(benchmark::State& state) { run(state, fourColourNoise, false); }
void BM_FourColourNoiseWithAShade(benchmark::State& state) { run(state, fourColourNoiseWithAShade, false); }
void BM_RandomColours(benchmark::State& state) { run(state, randomColours, false); }

} // namespace

// In this order, so the clean maze's time is there for the others' ratio.
BENCHMARK(BM_CleanMaze)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlackAndWhiteNoise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoiseWithStartsAndFinishes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourColourNoise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourColourNoiseWithAShade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RandomColours)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
