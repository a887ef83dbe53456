#pragma once

// The BMP reader's stages, in the order readBmp runs them: the headers
// (BmpHeaders.cpp), then the colour table, then the pixels, either as rows
// (BmpRows.cpp) or as an RLE stream (BmpRle.cpp). Only the reader's own files
// include this.

#include "ByteReader.h"
#include "ByteSource.h"
#include "game/Picture.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace bmp {

// The compression field's values.
enum Compression : std::uint32_t {
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitfields = 3,
    biAlphaBitfields = 6,
};

constexpr std::uint32_t opaque = 0xFF000000u;

// A colour from the bytes B, G, R as files store them, in Picture's layout.
constexpr std::uint32_t fromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    return Picture::toStored(rgb(r, g, b));
}

using Masks = std::array<std::uint32_t, 3>; // red, green, blue

// The three families of info header, told apart by their size.
enum class HeaderKind {
    Os2v1,   // 12 bytes, 16-bit sizes, 3-byte palette entries
    Windows, // 40, 52, 56, 108 or 124 bytes
    Os2v2,   // 16 to 64 bytes, possibly cut short after any whole field
};

// What the headers say, once every variant has been read into one shape.
struct BmpInfo {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    HeaderKind kind = HeaderKind::Windows;
    std::int32_t width = 0;
    std::int64_t height = 0; // as stored: negative for rows top-down
    std::int32_t rows = 0;   // its size, once within bounds
    bool topDown = false;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = biRgb;
    std::uint32_t colorsUsed = 0;
    // For 16- and 32-bit pixels, always set: the file's bitfields, or the
    // defaults. Bitfields equal to the defaults count as none.
    Masks masks{};
    std::size_t paletteEntrySize = 4;

    bool hasBitfields() const { return compression == biBitfields || compression == biAlphaBitfields; }
    bool isRle() const { return compression == biRle8 || compression == biRle4; }
};

// Everything before the pixels: the file header, the longest info header,
// the masks that may follow it and the largest palette.
constexpr std::size_t longestHeaders = 14 + 124 + 16 + 256 * 4;

// Every header, in the order the file holds them, checked and normalised;
// leaves the reader at the colour table. Throws "Bitmap image is not valid"
// for what no bitmap can be, "Stream read error" for headers cut short and
// the out-of-memory error for a size beyond Picture's bounds.
BmpInfo readHeaders(ByteReader& in);

// Indices past the file's colour table read as black, so the table is
// always full.
using Palette = std::array<std::uint32_t, 256>;
Palette readPalette(ByteReader& in, const BmpInfo& info);

// Uncompressed and bitfield pixels, row by row; throws "Stream read error"
// before allocating when the rows are not all in the source.
Picture readRows(ByteSource& source, const BmpInfo& info, const Palette& palette);

// RLE8 and RLE4 pixels, read from the stream until the end-of-bitmap mark or
// the last row.
Picture readRle(ByteSource& source, const BmpInfo& info, const Palette& palette);

} // namespace bmp
