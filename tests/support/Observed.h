#pragma once

// Everything a player or the game can observe of the stopwatch, as every
// window suite compares it: the status label, the timer's flag and the game
// state the rules keep.

#include "WindowCases.h"
#include "game/Color.h"

#include <cstdio>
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

inline Observed expectedOf(const windowCases::Observed& o)
{
    return {o.caption, o.color, o.timer, o.tenths, o.lastX, o.lastY};
}

inline std::string describe(const Observed& o)
{
    char color[16];
    std::snprintf(color, sizeof color, "0x%06X", static_cast<unsigned>(o.color));
    return '"' + o.caption + "\" on " + color + ", timer " + std::to_string(o.timer) + ", Tenths "
           + std::to_string(o.tenths) + ", Last " + std::to_string(o.lastX) + ',' + std::to_string(o.lastY);
}

// The one window's state now; Form is the platform's TForm1.
template <typename Form, typename State>
Observed observe(const Form& form, const State& state)
{
    return {form.Label3->caption(), form.Label3->color(), form.Timer1->enabled(),
            state.Tenths,           state.LastX,          state.LastY};
}
