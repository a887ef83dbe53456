#pragma once

// Small icon and metafile files, for the tests that open them in a window.

#include <cstddef>
#include <cstdint>
#include <vector>

// A 16 x 16 icon of one opaque colour (B, G, R bytes as a DIB holds them).
inline std::vector<std::uint8_t> blueIconBytes()
{
    std::vector<std::uint8_t> b = {0, 0, 1, 0, 1, 0,                      // icon directory, one image
                                   16, 16, 0, 0, 1, 0, 32, 0,             // 16 x 16, planes 1, 32 bits
                                   0x68, 0x04, 0, 0, 22, 0, 0, 0,         // 1128 bytes at offset 22
                                   40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, // DIB 16 x (2 x 16)
                                   1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16 * 16; ++i)
        b.insert(b.end(), {0xFF, 0x00, 0x00, 0xFF});
    b.resize(b.size() + 16 * 4, 0); // the AND mask: every pixel opaque
    return b;
}

// A placeable metafile with a box of width x height units at 96 units per
// inch, so width x height pixels, and an empty body.
inline std::vector<std::uint8_t> placeableMetafileBytes(std::uint16_t width, std::uint16_t height)
{
    std::vector<std::uint8_t> b = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0,          // key, handle
                                   0, 0, 0, 0,                            // box left, top
                                   std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                                   std::uint8_t(height >> 8), 96, 0,      // right, bottom, units per inch
                                   0, 0, 0, 0,                            // reserved
                                   0, 0,                                  // checksum, below
                                   // The metafile header (type 1, 9 words, version 3, 12 words
                                   // in all, no objects, largest record 3 words), then the
                                   // closing record.
                                   1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    // Of the 20 bytes before it. (Filled in, not appended: GCC 12 at -O3
    // takes an append to a list-initialised vector for an overflow.)
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= std::uint16_t(b[i] | b[i + 1] << 8);
    b[20] = std::uint8_t(checksum);
    b[21] = std::uint8_t(checksum >> 8);
    return b;
}
