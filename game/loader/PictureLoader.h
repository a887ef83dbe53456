#pragma once

#include "game/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ByteSource;

// What the file's extension makes of it. Only a bitmap can serve as a maze;
// icons and metafiles load but hold no pixels.
enum class PictureFormat { Bitmap, Icon, Metafile };

// The extension of a file name as typed: the part after its last ".", or
// empty when there is no dot or a "\", "/" or ":" follows it.
std::string pictureExtension(std::string_view fileName);
// The same in lower case, to compare with a known one.
std::string pictureExtensionLowerCase(std::string_view fileName);

// The reader an extension chooses (case ignored: bmp, ico, wmf, emf). Throws
// EInvalidGraphic "Unknown picture file extension (.%s)" for any other.
PictureFormat pictureFormatFor(std::string_view fileName);

// Decodes a whole file held in memory into a new picture. Throws the
// loader's errors (EInvalidGraphic, EReadError, EWin32Error).
Picture decodePicture(PictureFormat format, std::span<const std::uint8_t> bytes);
// The same from a source read piece by piece, as the readers ask.
Picture decodePicture(PictureFormat format, ByteSource& source);

// Reads and decodes a picture file: the reader by extension (refused before
// the file is opened), then only what the picture needs read. Throws EFOpenError
// "Cannot open file %s" with the absolute path when it cannot be read.
Picture loadPictureFromFile(const std::string& fileName);
