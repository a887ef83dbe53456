#pragma once

#include "game/Headless.h"
#include "check/MazeCheck.h"

#include <vector>

// Plays a checker's route in a headless game, one pointer event per pixel.
// The event on the first pixel off the start comes twice: the move that
// starts the run is not tested, and the next test runs from the start pixel,
// so without the pause a corner right at the start could be cut.
inline void playAlong(HeadlessGame& game, const std::vector<check::Point>& route)
{
    for (std::size_t i = 0; i < route.size(); ++i) {
        game.move(route[i].first, route[i].second);
        if (i == 1)
            game.move(route[i].first, route[i].second);
    }
}
