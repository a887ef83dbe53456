#pragma once

#include "ByteSource.h"
#include "Picture.h"

#include <cstdint>
#include <vector>

// Checks an icon file's directory and keeps the file as an icon of its first
// image's size. Throws EInvalidGraphic "Icon image is not valid" for content
// that is wrong, EReadError "Stream read error" for a file cut short.
Picture readIcon(ByteSource& source);
