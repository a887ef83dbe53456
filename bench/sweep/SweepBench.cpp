// The cost of one pointer event in a running game, by the length of its sweep.
// A stopwatch tick is 100 ms; the longest event must stay far below 1 ms.

#include "game/Headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t side = 16384;

struct Move {
    std::int32_t fromX, fromY, toX, toY;
};

// Open floor everywhere, so every event runs its whole sweep, finds no wall
// and the game keeps running.
const Picture& floorPicture()
{
    static const Picture picture = Picture::bitmap(side, side, clWhite);
    return picture;
}

void pointerEvent(benchmark::State& bench, Move move)
{
    const Picture& picture = floorPicture();
    const PicturePixels pixels(picture);
    GameState state{.WallColor = clBlack, .StartColor = clLime, .FinishColor = clRed};
    HeadlessStatus status;
    HeadlessTimer timer;
    timer.setEnabled(true);

    std::int64_t points = 0;
    for (auto _ : bench) {
        state.LastX = move.fromX;
        state.LastY = move.fromY;
        pointerMove(state, pixels, status, timer, move.toX, move.toY);
        benchmark::DoNotOptimize(state);
        const std::int64_t dx = std::abs(std::int64_t{move.toX} - move.fromX);
        const std::int64_t dy = std::abs(std::int64_t{move.toY} - move.fromY);
        points += std::max(dx, dy) + 1;
    }
    if (!timer.enabled() || status.background != clWhite)
        bench.SkipWithError("the game did not keep running");
    bench.counters["points"] = benchmark::Counter(static_cast<double>(points) / static_cast<double>(bench.iterations()));
    bench.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// The longest move a 16-bit pointer can report: 65536 points, most outside.
BENCHMARK_CAPTURE(pointerEvent, longest_horizontal, Move{-32768, 100, 32767, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pointerEvent, longest_vertical, Move{100, -32768, 200, 32767})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pointerEvent, longest_diagonal, Move{-32768, -32768, 32767, 32767})->Unit(benchmark::kMicrosecond);
// Across the whole picture, every point inside it: 16384 points.
BENCHMARK_CAPTURE(pointerEvent, across_picture, Move{0, 100, side - 1, 9000})->Unit(benchmark::kMicrosecond);
// What a player's hand does between two events.
BENCHMARK_CAPTURE(pointerEvent, short_move, Move{500, 500, 507, 503})->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
