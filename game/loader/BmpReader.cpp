/*
 * Decodes a bitmap in stages: headers and palette come from a bounded prefix, then the pixel
 * decoder returns to the source at the header's data offset.
 */
#include "BmpReader.h"

#include "BmpStages.h"

#include "game/Errors.h"

#include <algorithm>
#include <string>

Picture readBmp(ByteSource& source)
{
    ByteReader in(
        source.view(0, static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), bmp::longestHeaders))));
    const bmp::BmpInfo info = bmp::readHeaders(in);
    // Continues where readHeaders left the reader, so these calls cannot be swapped.
    const bmp::Palette palette = bmp::readPalette(in, info);
    if (info.dataOffset > source.size())
        throw EReadError(std::string(messages::streamRead));
    return info.isRle() ? bmp::readRle(source, info, palette) : bmp::readRows(source, info, palette);
}

Picture readBmp(std::span<const std::uint8_t> bytes)
{
    MemorySource source(bytes);
    return readBmp(source);
}
