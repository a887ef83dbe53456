#pragma once

#include "Game.h"
#include "Picture.h"

// Takes the maze's key colours from the first three pixels of its top row
// (wall, start, finish), paints the start and finish samples over with the
// wall colour, and falls back to a lime start and a red finish when all three
// samples are equal. On an icon or a metafile it throws EInvalidOperation at
// the first read, leaving the state and the picture as they were.
void readKeyColors(GameState& state, Picture& picture);
