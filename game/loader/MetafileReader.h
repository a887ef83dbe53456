#pragma once

#include "ByteSource.h"
#include "game/Picture.h"

// Checks a metafile's header (placeable WMF, standard WMF or EMF) and makes a
// metafile of the size the header gives at 96 pixels per inch, reading no
// more than the headers and keeping none of the file's bytes.
// Throws EInvalidGraphic "Metafile is not valid" for content that is wrong or
// a size beyond a bitmap's bounds, EReadError "Stream read error" for a file
// cut short inside a header.
Picture readMetafile(ByteSource& source);
