#pragma once

#include "game/Picture.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

// A small picture drawn as text, one character per pixel, top row first:
// '#' black (wall), 'S' lime (start), 'F' red (finish), 'B' blue, '.' white.
// Rows shorter than the first are filled with white.
inline Picture drawPicture(std::initializer_list<std::string_view> rows)
{
    const auto width = static_cast<std::int32_t>(rows.begin()->size());
    Picture p = Picture::bitmap(width, static_cast<std::int32_t>(rows.size()), clWhite);
    std::int32_t y = 0;
    for (const std::string_view row : rows) {
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(row.size()); ++x) {
            switch (row[static_cast<std::size_t>(x)]) {
            case '#': p.setPixel(x, y, clBlack); break;
            case 'S': p.setPixel(x, y, clLime); break;
            case 'F': p.setPixel(x, y, clRed); break;
            case 'B': p.setPixel(x, y, clBlue); break;
            default: break;
            }
        }
        ++y;
    }
    return p;
}

// Paints the rectangle from (left, top) to (right, bottom), both included.
inline void fillRect(Picture& p, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     TColor color)
{
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x)
            p.setPixel(x, y, color);
}

// The 40 x 20 example maze: key pixels black (wall), lime (start), red
// (finish); start area x 2-5, y 8-11; finish area x 34-37, y 8-11; a wall
// column at x 20 from y 0 to 12; white elsewhere.
inline Picture exampleMaze()
{
    Picture p = Picture::bitmap(40, 20, clWhite);
    p.setPixel(0, 0, clBlack);
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    fillRect(p, 2, 8, 5, 11, clLime);
    fillRect(p, 34, 8, 37, 11, clRed);
    fillRect(p, 20, 0, 20, 12, clBlack);
    return p;
}
