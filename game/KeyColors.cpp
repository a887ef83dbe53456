#include "KeyColors.h"

void readKeyColors(GameState& state, Picture& picture)
{
    state.WallColor = picture.pixel(0, 0);
    state.StartColor = picture.pixel(1, 0);
    state.FinishColor = picture.pixel(2, 0);
    picture.setPixel(1, 0, state.WallColor);
    picture.setPixel(2, 0, state.WallColor);
    if (state.WallColor == state.StartColor && state.StartColor == state.FinishColor) {
        state.StartColor = clLime;
        state.FinishColor = clRed;
    }
}
