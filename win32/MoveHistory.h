#pragma once

// The pointer positions Windows merged into one WM_MOUSEMOVE. While the
// window is busy the system keeps only the newest move in the queue; its
// history of moves (GetMouseMovePointsEx, as drawing programs use it) still
// holds each position the pointer passed through, so the game sweeps the
// player's real path rather than one straight line from the last move it
// saw.

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// A pointer position on the screen and the time the system took it.
struct MovePoint {
    int x = 0;
    int y = 0;
    DWORD time = 0;

    bool operator==(const MovePoint&) const = default;
};

// The moves from `previous`, the move handled before, to `now`, the move
// being handled, as `history` (newest first) has them: those after
// `previous`, oldest first, ending with `now`. `now` alone when there is no
// previous move, or when the history does not start at `now` or does not
// reach back to `previous` (a posted move, a history run past).
std::vector<MovePoint> movesSince(const MovePoint& now, std::span<const MovePoint> history,
                                  std::optional<MovePoint> previous);

// The system's history up to and including `newest`, newest first; empty
// where it has none. Tests put their own here.
using MoveHistorySource = std::function<std::vector<MovePoint>(const MovePoint& newest)>;
MoveHistorySource& moveHistorySource();
