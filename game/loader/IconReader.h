#pragma once

#include "Picture.h"

#include <cstdint>
#include <vector>

// Checks an icon file's directory and keeps the file as an icon of its first
// image's size. Throws EInvalidGraphic "Icon image is not valid".
Picture readIcon(std::vector<std::uint8_t> bytes);
