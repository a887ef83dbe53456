#pragma once

#include "game/Color.h"
#include "game/KeyColors.h"
#include "MazeCheck.h"
#include "game/Picture.h"

namespace check {

// Draws the route over the maze as played: its own pixels, and the floor
// pixels around them, so that a one-pixel line is easy to see.
void drawRoute(Picture& played, const MazeFacts& facts);

// A colour to draw the route in that is none of the key colours and not close
// to any of them, so the drawing cannot be mistaken for start or finish.
TColor routeColor(const KeyColors& keys);

} // namespace check
