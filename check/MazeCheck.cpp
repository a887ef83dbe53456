#include "MazeCheck.h"

#include "game/Game.h"
#include "Grid.h"
#include "game/KeyColors.h"
#include "LargeArray.h"
#include "Searches.h"

#include <algorithm>
#include <cstdlib>
#include <future>

namespace check {

int maxChannelDistance(TColor a, TColor b)
{
    const auto apart = [](std::uint8_t x, std::uint8_t y) { return std::abs(int(x) - int(y)); };
    return std::max({apart(red(a), red(b)), apart(green(a), green(b)), apart(blue(a), blue(b))});
}

KeyColors takeKeyColors(Picture& picture)
{
    GameState state;
    return readKeyColors(state, picture);
}

// WebAssembly built without threads has no thread to start (and its
// library waits forever for one), so there the distances come in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto wallDistanceLaunch = std::launch::deferred;
#else
constexpr auto wallDistanceLaunch = std::launch::async | std::launch::deferred;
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
    facts.smoothedEdges = smoothedEdges(grid, played, keys);
    // With one colour for both, every finish pixel is a start pixel: touching
    // it makes the game ready again, so it never finishes.
    if (keys.start == keys.finish)
        return facts;
    // The distances take a third of the time and need nothing but the
    // picture, so they are worked out beside the searches; only the route's
    // measures use them, so without a start and a finish to stand on they
    // are not worked out at all.
    std::future<LargeArray<std::uint16_t>> distances;
    if (grid.hasFreeStart() && grid.hasFreeFinish())
        distances = std::async(wallDistanceLaunch, [&] { return wallDistance(played, keys.wall); });
    startTouchingFinish(grid, facts);
    // The searches in this order, as Searches.h says why.
    // The length reported is the shortest route's; the route drawn is
    // another, one a player would take.
    shortestRoute(grid, facts);
    {
        // The way round the outside uses what the corner search learnt of
        // how pixels join, and then it is let go before the route's searches
        // take their own tables.
        Connections connections;
        cornerSqueezes(grid, facts, connections);
        outsideReach(grid, facts, connections);
    }
    if (facts.reachable) {
        const LargeArray<std::uint16_t> d = distances.get();
        facts.narrowestGap = widestRoute(grid, d);
        if (wantRoute)
            drawnRoute(grid, d, facts);
    }
    return facts;
}

} // namespace check
