#pragma once

#include "Game.h"
#include "Picture.h"

// The key colours as the game took them from a maze, and whether the lime
// start and red finish replaced the samples because all three were equal.
struct KeyColors {
    TColor wall = 0;
    TColor start = 0;
    TColor finish = 0;
    bool defaults = false;

    bool operator==(const KeyColors&) const = default;
};

// Takes the maze's key colours from the first three pixels of its top row
// (wall, start, finish) into the game state, paints the start and finish
// samples over with the wall colour, and falls back to a lime start and a red
// finish when all three samples are equal. Returns what it set. On an icon or
// a metafile it throws EInvalidOperation at the first read, leaving the state
// and the picture as they were.
KeyColors readKeyColors(GameState& state, Picture& picture);
