#pragma once

#include <cstdint>

// A colour as the game compares it: 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

// The channels of a colour, and a colour from its channels.
constexpr std::uint8_t red(TColor c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t green(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t blue(TColor c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr TColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return TColor{r} | TColor{g} << 8 | TColor{b} << 16;
}

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clBlack = 0x000000;

// What a pixel read yields outside the picture. No pixel can hold it, so it
// is neither wall, start nor finish.
constexpr TColor clInvalid = 0xFFFFFFFF;

static_assert(rgb(0xFF, 0, 0) == clRed && rgb(0, 0xFF, 0) == clLime && rgb(0xFF, 0xFF, 0) == clYellow);
static_assert(red(0x123456) == 0x56 && green(0x123456) == 0x34 && blue(0x123456) == 0x12);
