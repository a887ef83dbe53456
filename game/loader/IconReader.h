#pragma once

#include "ByteSource.h"
#include "Picture.h"

#include <cstdint>
#include <span>
#include <vector>

// Checks an icon file's directory and keeps the file as an icon of its first
// image's size. Throws EInvalidGraphic "Icon image is not valid" for content
// that is wrong, EReadError "Stream read error" for a file cut short.
Picture readIcon(ByteSource& source);

// The bytes of the first image of an icon file that readIcon kept (the image
// whose size the picture has), for a host that draws it; empty when the
// directory does not lie within the bytes.
std::span<const std::uint8_t> firstIconImage(std::span<const std::uint8_t> iconFile);
