#pragma once

#include "Picture.h"

#include <cstdint>
#include <vector>

// Checks a metafile's header (placeable WMF, standard WMF or EMF) and keeps
// the file as a metafile of the size the header gives at 96 pixels per inch.
// Throws EInvalidGraphic "Metafile is not valid" for content that is wrong or
// a size beyond a bitmap's bounds, EReadError "Stream read error" for a file
// cut short inside a header.
Picture readMetafile(std::vector<std::uint8_t> bytes);
