#include "MoveHistory.h"

#include <algorithm>
#include <iterator>

namespace {

// The system's history, at most the 64 moves it keeps. Its coordinates are
// 16-bit words: a screen left of or above the primary one comes back from
// the other side.
std::vector<MovePoint> systemHistory(const MovePoint& newest)
{
    MOUSEMOVEPOINT asked{};
    asked.x = newest.x & 0xFFFF;
    asked.y = newest.y & 0xFFFF;
    asked.time = newest.time;
    MOUSEMOVEPOINT points[64];
    const int count = GetMouseMovePointsEx(sizeof asked, &asked, points, static_cast<int>(std::size(points)),
                                           GMMP_USE_DISPLAY_POINTS);
    std::vector<MovePoint> history;
    for (int i = 0; i < count; ++i)
        history.push_back({static_cast<short>(points[i].x), static_cast<short>(points[i].y), points[i].time});
    return history;
}

} // namespace

std::vector<MovePoint> movesSince(const MovePoint& now, std::span<const MovePoint> history,
                                  std::optional<MovePoint> previous)
{
    if (!previous || history.empty() || history.front().x != now.x || history.front().y != now.y)
        return {now};
    const auto reached = std::find(history.begin() + 1, history.end(), *previous);
    if (reached == history.end())
        return {now};
    std::vector<MovePoint> moves(history.begin() + 1, reached);
    moves.insert(moves.begin(), now);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

MoveHistorySource& moveHistorySource()
{
    static MoveHistorySource source = systemHistory;
    return source;
}
