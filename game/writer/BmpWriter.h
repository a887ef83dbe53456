#pragma once

#include "ByteSink.h"
#include "game/Picture.h"

#include <cstdint>
#include <vector>

// The kinds of BMP file a picture can be written as, each with a 40-byte
// info header at 72 dpi.
enum class BmpFormat {
    rgb24,        // 24 bits a pixel, bottom-up: what every paint program reads and writes back alike
    rgb24TopDown, // the same, rows stored top first
    palette8,     // 8-bit palette, one byte a pixel
    palette4,     // 4-bit palette, two pixels a byte
    rle8,         // 8-bit palette, run-length encoded: small files
};

// Writes a bitmap as a BMP file in pieces (the headers, then a row at a
// time), so a large picture needs no second copy in memory. The palette
// formats take their colours from `palette`, in its order; the 24-bit ones
// ignore it. Throws std::invalid_argument for an icon or a metafile, more
// than 16 colours for palette4 (256 for the others) or an RLE stream too long
// for one file, all before the first byte; and for a pixel whose colour is
// not in the palette, when its row is reached. The picture's own bounds keep
// every other size far below 4 GiB.
void writeBmp(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette, const ByteSink& put);

// The whole file in memory, for tests and small pictures; by default the
// plainest BMP there is, 24 bits a pixel, bottom-up.
std::vector<std::uint8_t> bmpBytes(const Picture& picture, BmpFormat format = BmpFormat::rgb24,
                                   const std::vector<TColor>& palette = {});
