#pragma once

#include "ByteSource.h"
#include "game/Picture.h"

#include <cstdint>
#include <span>

// Decodes a Windows bitmap file held in memory: OS/2 1.x and 2.x headers and
// the Windows headers of 40, 52, 56, 108 and 124 bytes; 1, 2, 4, 8, 16, 24
// and 32 bits per pixel; no compression, RLE8, RLE4, bitfields and
// alpha-bitfields; rows bottom-up or top-down.
//
// Throws EInvalidGraphic "Bitmap image is not valid" for a header the format
// does not allow, EReadError "Stream read error" for a file that ends before
// what it declares, and EWin32Error (out of memory) for a picture beyond
// Picture's bounds, checked before anything is allocated.
//
// The headers are read first; then no more of the source than the pixels
// use: the rows the header describes, or an RLE stream up to its end.
Picture readBmp(ByteSource& source);
Picture readBmp(std::span<const std::uint8_t> bytes);
