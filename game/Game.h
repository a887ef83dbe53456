#pragma once

#include "Color.h"

#include <cstdint>
#include <string>

// What the game remembers between two window events. The phase (ready,
// running, crashed, finished) is deliberately not here: it is read back from
// the timer's flag and the status display, and behaviour depends on that.
struct GameState {
    std::int32_t Tenths = 0;
    std::int32_t LastX = 0;
    std::int32_t LastY = 0;
    TColor WallColor = 0;
    TColor StartColor = 0;
    TColor FinishColor = 0;

    bool operator==(const GameState&) const = default;
};

// Pixel read of the picture the game is played on: clInvalid outside it. May
// throw (a picture that holds no bitmap).
class PixelSource {
public:
    virtual TColor pixel(std::int32_t x, std::int32_t y) const = 0;

protected:
    ~PixelSource() = default;
};

// The status label: a caption and a background colour. A read returns exactly
// what was last written.
class StatusDisplay {
public:
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual TColor color() const = 0;
    virtual void setColor(TColor color) = 0;

protected:
    ~StatusDisplay() = default;
};

// The stopwatch timer's enabled flag. Writing the value it already has does
// nothing: enabling a running timer does not restart its period. A host
// supplies only the start and the stop of its ticks.
class StopwatchTimer {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled)
    {
        if (enabled == enabled_)
            return;
        // Set first: a start that fails (no timer to be had) throws with the
        // flag on, as the game expects; it then just gets no ticks.
        enabled_ = enabled;
        if (enabled)
            startTicks();
        else
            stopTicks();
    }

protected:
    ~StopwatchTimer() = default;
    virtual void startTicks() = 0;
    virtual void stopTicks() = 0;

private:
    bool enabled_ = false;
};

// "12.3": whole seconds, a dot, tenths. No padding, no grouping, no minutes.
std::string timeText(std::int32_t tenths);

// One stopwatch tick. `Tenths` stops at its largest value rather than wrap
// into a negative time (after some 6.8 years of running).
void stopwatchTick(GameState& state, StatusDisplay& status);

// One pointer event at picture coordinates (x, y): the wall test along the
// line from the last tracked position, then the phase change by the colour
// under the pointer.
void pointerMove(GameState& state, const PixelSource& picture, StatusDisplay& status, StopwatchTimer& timer,
                 std::int32_t x, std::int32_t y);

// Calls visit(x, y) for each point the wall test reads on the line from
// (fromX, fromY) to (toX, toY), both ends included, in order. Nothing when
// the two points are the same.
//
// Point k of the major axis lies at minor offset k * dMinor / dMajor,
// truncated toward zero. That product overflows 32 bits for moves longer than
// 46340 pixels, so the quotient is kept incrementally in 64 bits instead: the
// same points wherever 32 bits did not overflow, and no division per point.
template <typename Visit>
void sweepLine(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY, Visit&& visit)
{
    const std::int64_t dx = std::int64_t{toX} - fromX;
    const std::int64_t dy = std::int64_t{toY} - fromY;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool alongX = adx > ady;
    const std::int64_t major = alongX ? adx : ady;
    const std::int64_t minor = alongX ? ady : adx;
    if (major == 0)
        return;
    const std::int64_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorStep = (alongX ? dy : dx) < 0 ? -1 : 1;

    // |k * minor| / major, as quotient and remainder; minor <= major, so the
    // quotient grows by at most one per step.
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;
    for (std::int64_t k = 0; k <= major; ++k) {
        const std::int64_t along = k * majorStep;
        const std::int64_t across = quotient * minorStep;
        if (alongX)
            visit(static_cast<std::int32_t>(fromX + along), static_cast<std::int32_t>(fromY + across));
        else
            visit(static_cast<std::int32_t>(fromX + across), static_cast<std::int32_t>(fromY + along));
        remainder += minor;
        if (remainder >= major) {
            remainder -= major;
            ++quotient;
        }
    }
}
