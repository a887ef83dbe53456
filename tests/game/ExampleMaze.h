#pragma once

#include "Picture.h"

// The 40 x 20 example maze: key pixels black (wall), lime (start), red
// (finish); start area x 2-5, y 8-11; finish area x 34-37, y 8-11; a wall
// column at x 20 from y 0 to 12; white elsewhere.
inline Picture exampleMaze()
{
    Picture p = Picture::bitmap(40, 20, clWhite);
    p.setPixel(0, 0, clBlack);
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    for (int y = 8; y <= 11; ++y) {
        for (int x = 2; x <= 5; ++x)
            p.setPixel(x, y, clLime);
        for (int x = 34; x <= 37; ++x)
            p.setPixel(x, y, clRed);
    }
    for (int y = 0; y <= 12; ++y)
        p.setPixel(20, y, clBlack);
    return p;
}
