#include "Game.h"

#include "Errors.h"

#include <limits>

namespace {

constexpr const char* readyCaption = "0.0";

// The stopwatch may be started: ready, or a run before its first tick.
bool mayStart(const StatusDisplay& status)
{
    return status.color() == clWhite && status.caption() == readyCaption;
}

} // namespace

std::string timeText(std::int32_t tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void stopwatchTick(GameState& state, StatusDisplay& status)
{
    if (state.Tenths < std::numeric_limits<std::int32_t>::max())
        ++state.Tenths;
    status.setCaption(timeText(state.Tenths));
}

void pointerMove(GameState& state, const PixelSource& picture, StatusDisplay& status, StopwatchTimer& timer,
                 std::int32_t x, std::int32_t y)
{
    bool crashed = false;
    if (timer.enabled()) {
        // Every point is read even after a wall is found: a picture that
        // cannot be read fails on the first one, wherever the wall lies.
        sweepLine(state.LastX, state.LastY, x, y, [&](std::int32_t px, std::int32_t py) {
            if (picture.pixel(px, py) == state.WallColor)
                crashed = true;
        });
        if (picture.pixel(x, y) == state.WallColor)
            crashed = true;
        state.LastX = x;
        state.LastY = y;
    }

    if (crashed) {
        status.setCaption(std::string(messages::crashCaption));
        status.setColor(clAqua);
        timer.setEnabled(false);
    }

    const TColor here = picture.pixel(x, y);
    if (here == state.StartColor) {
        state.Tenths = 0;
        state.LastX = x;
        state.LastY = y;
        status.setCaption(readyCaption);
        status.setColor(clWhite);
        timer.setEnabled(false);
    } else {
        if (timer.enabled() && here == state.FinishColor) {
            state.Tenths = 0;
            status.setColor(clYellow);
            timer.setEnabled(false);
        }
        if (mayStart(status))
            timer.setEnabled(true);
    }
}
