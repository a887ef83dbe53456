#pragma once

#include "game/Picture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace generate {

// The BMP kinds a maze can be written as.
enum class BmpFormat {
    rgb24,        // 24 bits a pixel, bottom-up: what every paint program reads and writes back alike
    rgb24TopDown, // the same, rows stored top first
    palette8,     // 8-bit palette, one byte a pixel
    palette4,     // 4-bit palette, two pixels a byte
    rle8,         // 8-bit palette, run-length encoded: small files
};

// The format's name on the command line ("24", "24-top-down", "8", "4",
// "rle8"), and back; false for an unknown name.
std::string_view formatName(BmpFormat format);
bool formatByName(std::string_view name, BmpFormat& format);

using ByteSink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

// Writes the picture as a BMP file of the given format, in pieces (the
// headers, then a row at a time). The palette formats take their colours
// from `palette`, in its order; a pixel of another colour, or more than 16
// colours for palette4 (256 for the others), is std::invalid_argument.
void encodeBmp(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette, const ByteSink& put);

std::vector<std::uint8_t> bmpBytes(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette);

} // namespace generate
