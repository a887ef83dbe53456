#pragma once

// Everything a player or the game can observe of the stopwatch, as the rules'
// tests and every window suite compare it: the status label, the timer's
// flag and the game state the rules keep.

#include "game/Color.h"

#include <cstdio>
#include <ostream>
#include <string>

struct Observed {
    std::string caption;
    TColor color = 0;
    bool timer = false;
    int tenths = 0;
    int lastX = 0;
    int lastY = 0;

    bool operator==(const Observed&) const = default;
};

inline std::string describe(const Observed& o)
{
    char color[16];
    std::snprintf(color, sizeof color, "0x%06X", static_cast<unsigned>(o.color));
    return '"' + o.caption + "\" on " + color + ", timer " + std::to_string(o.timer) + ", Tenths "
           + std::to_string(o.tenths) + ", Last " + std::to_string(o.lastX) + ',' + std::to_string(o.lastY);
}

// How a failed comparison shows a state.
inline std::ostream& operator<<(std::ostream& os, const Observed& o)
{
    return os << describe(o);
}

// The one window's state now; Form is the platform's TForm1.
template <typename Form, typename State>
Observed observe(const Form& form, const State& state)
{
    return {form.Label3->caption(), form.Label3->color(), form.Timer1->enabled(),
            state.Tenths,           state.LastX,          state.LastY};
}
