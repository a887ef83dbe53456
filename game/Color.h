#pragma once

#include <cstdint>

// A colour as the game compares it: 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlack = 0x000000;

// What a pixel read yields outside the picture. No pixel can hold it, so it
// is neither wall, start nor finish.
constexpr TColor clInvalid = 0xFFFFFFFF;
