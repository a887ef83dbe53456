// Run: build/bin/bench_generate. Generating a maze of N x N pixels (carving,
// drawing and measuring its route on the pixels) beside decoding the same
// picture from its file, 8-bit and RLE8, with the game's reader. The
// "ns_per_pixel" counters divide; generation over decoding is the ratio.
// Peak memory: bench/generate/measure-memory.sh.
#include "game/loader/PictureLoader.h"
#include "game/writer/BmpWriter.h"
#include "generate/Generate.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

generate::Params params(std::int32_t side, std::int32_t corridor, std::int32_t wall)
{
    generate::Params p;
    p.pixels = generate::Size{side, side};
    p.corridor = corridor;
    p.wall = wall;
    p.seed = std::uint64_t(side);
    return p;
}

void perPixel(benchmark::State& state, std::int64_t side)
{
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(side) * double(side) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Generate(benchmark::State& state)
{
    const generate::Params p = params(std::int32_t(state.range(0)), std::int32_t(state.range(1)),
                                      std::int32_t(state.range(2)));
    for (auto _ : state) {
        generate::Maze maze = generate::generateMaze(p);
        benchmark::DoNotOptimize(maze.picture.bits());
    }
    perPixel(state, state.range(0));
}

// The same picture's file, made once per format and size.
const std::vector<std::uint8_t>& fileOf(std::int32_t side, std::int32_t corridor, std::int32_t wall,
                                        BmpFormat format)
{
    static std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, int>, std::vector<std::uint8_t>> files;
    auto& bytes = files[{side, corridor, wall, int(format)}];
    if (bytes.empty()) {
        const generate::Params p = params(side, corridor, wall);
        const generate::Maze maze = generate::generateMaze(p);
        bytes = bmpBytes(maze.picture, format, {p.colors.wall, p.colors.floor, p.colors.start, p.colors.finish});
    }
    return bytes;
}

void decode(benchmark::State& state, BmpFormat format)
{
    const auto& bytes = fileOf(std::int32_t(state.range(0)), std::int32_t(state.range(1)),
                               std::int32_t(state.range(2)), format);
    for (auto _ : state) {
        Picture picture = decodePicture(PictureFormat::Bitmap, bytes);
        benchmark::DoNotOptimize(picture.bits());
    }
    perPixel(state, state.range(0));
}

void Decode8(benchmark::State& state) { decode(state, BmpFormat::palette8); }
void DecodeRle8(benchmark::State& state) { decode(state, BmpFormat::rle8); }

void sizes(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t side : {1024, 4096, 16384})
        b->Args({side, 5, 3});
    // The most cells a picture can hold: one-pixel corridors and walls.
    b->Args({4096, 1, 1});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Generate)->Apply(sizes);
BENCHMARK(Decode8)->Apply(sizes);
BENCHMARK(DecodeRle8)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
