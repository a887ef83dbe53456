#pragma once

// A maze as the page's address carries it, before the page deflates it: the
// pixels run-length coded over a palette of the colours they use. Written and
// read here, for the game's page and the editor's checker alike; the page
// adds and removes only the deflating and base64url.
//
//   version 1, width, height, palette size, palette (R, G, B each), then
//   runs (palette index, length) until every pixel, row by row from the top,
//   is given; every number but the palette's bytes an unsigned LEB128.

#include "game/Picture.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace mazecode {

// The most colours a code's palette holds: more than any drawn maze needs,
// few enough that a lookup table stays small.
inline constexpr std::uint32_t maxColors = 4096;

// A code that cannot be read: its message is the one the page shows.
class DamagedCode : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest picture a code gives: a few bytes of code could otherwise
// ask for the gigabyte a picture may take.
inline constexpr std::int64_t maxPixels = std::int64_t{1} << 24;

// The code of a bitmap. Throws DamagedCode (tooManyColors) for a picture of
// more colours than a palette holds.
std::vector<std::uint8_t> encode(const Picture& picture);

// Throws DamagedCode for anything but a whole code of a picture within
// maxPixels, before any pixel memory is asked for.
Picture decode(std::span<const std::uint8_t> code);

namespace messages {
inline constexpr const char* damaged =
    "The maze in the address is damaged: its code is not one the page wrote. Nothing was opened.";
inline constexpr const char* tooManyColors =
    "This picture has too many colours to go into an address; save it as a file instead.";
} // namespace messages

} // namespace mazecode
