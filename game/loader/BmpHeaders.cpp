#include "BmpStages.h"

#include "game/Errors.h"

#include <algorithm>
#include <bit>
#include <string>

namespace bmp {

namespace {

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(std::string(messages::bitmapNotValid));
}

// What 16- and 32-bit pixels mean without bitfields.
constexpr Masks defaultMasks16 = {0x7C00, 0x03E0, 0x001F}; // 5-5-5
constexpr Masks defaultMasks32 = {0xFF0000, 0x00FF00, 0x0000FF};

// The 14-byte file header: the signature and where the pixels start. The
// file size and reserved words are skipped, as writers fill them carelessly.
void readFileHeader(ByteReader& in, BmpInfo& info)
{
    in.need(14);
    const std::uint8_t b = in.u8();
    const std::uint8_t m = in.u8();
    if (b != 'B' || m != 'M')
        notValid();
    in.skip(8);
    info.dataOffset = in.u32();
}

// The fields of the 40-byte header after the sizes; an OS/2 2.x header may
// stop after any of them, and what it leaves out counts as zero.
void readInfoFields(ByteReader& header, BmpInfo& info)
{
    auto field = [&header] { return header.has(4) ? header.u32() : 0u; };
    info.compression = field();
    field(); // image size: derived from the sizes instead
    field(); // horizontal resolution
    field(); // vertical resolution
    info.colorsUsed = field();
    field(); // important colours
}

// Every info header, the longer ones read by reading the shorter first: the
// 12-byte OS/2 1.x header alone; the 40-byte header and its OS/2 2.x
// variants; the 52-byte and longer headers, which add the masks (used only
// with bitfields) and colour-space fields of no concern to the game.
void readInfoHeader(ByteReader& in, BmpInfo& info)
{
    info.headerSize = in.u32();
    const std::uint32_t size = info.headerSize;
    if (size == 12)
        info.kind = HeaderKind::Os2v1;
    else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124)
        info.kind = HeaderKind::Windows;
    else if (size >= 16 && size <= 64)
        info.kind = HeaderKind::Os2v2;
    else
        notValid();
    ByteReader header(in.take(size - 4));

    if (info.kind == HeaderKind::Os2v1) {
        info.width = header.u16();
        info.height = header.u16();
        info.planes = header.u16();
        info.bitCount = header.u16();
        info.paletteEntrySize = 3;
        return;
    }
    info.width = header.i32();
    info.height = header.i32();
    info.planes = header.u16();
    info.bitCount = header.u16();
    readInfoFields(header, info);
    if (info.kind == HeaderKind::Windows && size >= 52 && info.hasBitfields()) {
        for (auto& mask : info.masks)
            mask = header.u32();
    }
}

// A 40-byte header with bitfields is followed by the masks, plus alpha for
// alpha-bitfields, whose mask plays no part in the colour.
void readMasksAfterHeader(ByteReader& in, BmpInfo& info)
{
    if (info.kind != HeaderKind::Windows || info.headerSize != 40 || !info.hasBitfields())
        return;
    for (auto& mask : info.masks)
        mask = in.u32();
    if (info.compression == biAlphaBitfields)
        in.skip(4);
}

// Which depths go with which compression, and what no bitmap can be.
void checkDepthAndCompression(const BmpInfo& info)
{
    if (info.planes != 1 || info.width <= 0 || info.height == 0)
        notValid();
    const bool topDown = info.height < 0;
    switch (info.compression) {
    case biRgb:
        switch (info.bitCount) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32:
            break;
        default:
            notValid();
        }
        break;
    case biRle8:
    case biRle4:
        if (info.bitCount != (info.compression == biRle8 ? 8 : 4) || topDown)
            notValid();
        break;
    case biBitfields:
    case biAlphaBitfields:
        // To an OS/2 2.x header 3 is Huffman coding, which, like its RLE24
        // (4), nothing in use writes.
        if (info.kind == HeaderKind::Os2v2 || (info.bitCount != 16 && info.bitCount != 32))
            notValid();
        break;
    default:
        notValid(); // JPEG, PNG and unknown kinds
    }
}

// A mask must be one unbroken run of bits inside the pixel, sharing no bit
// with another.
void checkMaskShape(const BmpInfo& info)
{
    if (!info.hasBitfields())
        return;
    const std::uint32_t pixelBits = info.bitCount == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << info.bitCount) - 1;
    std::uint32_t seen = 0;
    for (const std::uint32_t mask : info.masks) {
        if (mask == 0 || (mask & ~pixelBits) != 0 || (mask & seen) != 0)
            notValid();
        const std::uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            notValid();
        seen |= mask;
    }
}

// From here on 16- and 32-bit pixels always have masks, and masks equal to a
// depth's defaults are no bitfields: the row decoder has one rule for each.
void normaliseMasks(BmpInfo& info)
{
    if (info.bitCount != 16 && info.bitCount != 32)
        return;
    const Masks& defaults = info.bitCount == 16 ? defaultMasks16 : defaultMasks32;
    if (!info.hasBitfields())
        info.masks = defaults;
    else if (info.masks == defaults)
        info.compression = biRgb;
}

// The size within Picture's bounds, checked before any size is derived from
// the header.
void checkBounds(BmpInfo& info)
{
    info.topDown = info.height < 0;
    const std::int64_t rows = info.topDown ? -info.height : info.height;
    if (!Picture::fits(info.width, rows))
        throw EWin32Error(std::string(messages::outOfMemory));
    info.rows = static_cast<std::int32_t>(rows);
}

} // namespace

BmpInfo readHeaders(ByteReader& in)
{
    BmpInfo info;
    readFileHeader(in, info);
    readInfoHeader(in, info);
    readMasksAfterHeader(in, info);
    checkDepthAndCompression(info);
    checkMaskShape(info);
    normaliseMasks(info);
    checkBounds(info);
    return info;
}

Palette readPalette(ByteReader& in, const BmpInfo& info)
{
    Palette palette;
    palette.fill(opaque);
    if (info.bitCount > 8)
        return palette; // a palette beside true-colour pixels is only a hint for displays
    const std::uint32_t full = std::uint32_t{1} << info.bitCount;
    const std::uint32_t count = info.colorsUsed == 0 ? full : std::min(info.colorsUsed, full);
    const auto table = in.take(count * info.paletteEntrySize);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = table.data() + i * info.paletteEntrySize;
        palette[i] = fromBgr(entry[0], entry[1], entry[2]);
    }
    return palette;
}

} // namespace bmp
