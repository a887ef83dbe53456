/*
 * Moves the key pixels' colours into the shared game state, then erases the start and finish marks
 * from the picture.
 */
#include "KeyColors.h"

KeyColors readKeyColors(GameState& state, Picture& picture)
{
    state.WallColor = picture.pixel(0, 0);
    state.StartColor = picture.pixel(1, 0);
    state.FinishColor = picture.pixel(2, 0);
    picture.setPixel(1, 0, state.WallColor);
    picture.setPixel(2, 0, state.WallColor);
    // Three clInvalid samples from an empty bitmap also count as equal.
    const bool defaults = state.WallColor == state.StartColor && state.StartColor == state.FinishColor;
    if (defaults) {
        state.StartColor = clLime;
        state.FinishColor = clRed;
    }
    return {state.WallColor, state.StartColor, state.FinishColor, defaults};
}
