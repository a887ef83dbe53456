#pragma once

#include "ByteSource.h"
#include "game/Picture.h"

#include <cstdint>
#include <span>
#include <vector>

// The largest image an icon keeps for drawing. A 256 x 256 image at 32 bits
// with its mask takes 271 400 bytes, a PNG of it less; 16 MiB leaves room for
// the 1024 x 1024 PNG images some icons hold, and no icon keeps more.
constexpr std::uint32_t maxIconImage = std::uint32_t{16} << 20;

// Checks an icon file's directory and the start of each image, then keeps
// the first image (as an icon file of that one image) and its size. Throws
// EInvalidGraphic "Icon image is not valid" for content that is wrong or a
// first image beyond maxIconImage, EReadError "Stream read error" for a file
// cut short. Reads the directory and no more of the images than their first
// eight bytes and the kept one.
Picture readIcon(ByteSource& source);

// The bytes of the first image of an icon file, such as readIcon keeps (the
// image whose size the picture has), for a host that draws it; empty when
// the directory does not lie within the bytes.
std::span<const std::uint8_t> firstIconImage(std::span<const std::uint8_t> iconFile);
