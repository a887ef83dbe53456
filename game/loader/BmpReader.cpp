#include "BmpReader.h"

#include "ByteReader.h"
#include "Errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TRULIMEK_HAVE_SSSE3_PATH 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define TRULIMEK_HAVE_WASM_SIMD_PATH 1
#endif

namespace {

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(std::string(messages::bitmapNotValid));
}

[[noreturn]] void outOfMemory()
{
    throw EWin32Error(std::string(messages::outOfMemory));
}

// The compression field's values.
enum Compression : std::uint32_t {
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitfields = 3,
    biAlphaBitfields = 6,
};

constexpr std::uint32_t opaque = 0xFF000000u;

// A colour from the bytes B, G, R as files store them, in Picture's layout.
constexpr std::uint32_t fromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    return Picture::toStored(rgb(r, g, b));
}

using Masks = std::array<std::uint32_t, 3>; // red, green, blue

// What 16- and 32-bit pixels mean without bitfields.
constexpr Masks defaultMasks16 = {0x7C00, 0x03E0, 0x001F}; // 5-5-5
constexpr Masks defaultMasks32 = {0xFF0000, 0x00FF00, 0x0000FF};

// The three families of info header, told apart by their size.
enum class HeaderKind {
    Os2v1,   // 12 bytes, 16-bit sizes, 3-byte palette entries
    Windows, // 40, 52, 56, 108 or 124 bytes
    Os2v2,   // 16 to 64 bytes, possibly cut short after any whole field
};

// What the headers say, once every variant has been read into one shape.
struct BmpInfo {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    HeaderKind kind = HeaderKind::Windows;
    std::int32_t width = 0;
    std::int64_t height = 0; // as stored: negative for rows top-down
    std::int32_t rows = 0;   // its size, once within bounds
    bool topDown = false;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = biRgb;
    std::uint32_t colorsUsed = 0;
    // For 16- and 32-bit pixels, always set: the file's bitfields, or the
    // defaults. Bitfields equal to the defaults count as none.
    Masks masks{};
    std::size_t paletteEntrySize = 4;

    bool bitfields() const { return compression == biBitfields || compression == biAlphaBitfields; }
};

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
void readInfoFields(ByteReader& h, BmpInfo& info)
{
    auto field = [&h] { return h.has(4) ? h.u32() : 0u; };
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
    ByteReader h(in.take(size - 4));

    if (info.kind == HeaderKind::Os2v1) {
        info.width = h.u16();
        info.height = h.u16();
        info.planes = h.u16();
        info.bitCount = h.u16();
        info.paletteEntrySize = 3;
        return;
    }
    info.width = h.i32();
    info.height = h.i32();
    info.planes = h.u16();
    info.bitCount = h.u16();
    readInfoFields(h, info);
    if (info.kind == HeaderKind::Windows && size >= 52 && info.bitfields()) {
        for (auto& mask : info.masks)
            mask = h.u32();
    }
}

// A 40-byte header with bitfields is followed by the masks, plus alpha for
// alpha-bitfields, whose mask plays no part in the colour.
void readMasks(ByteReader& in, BmpInfo& info)
{
    if (info.kind != HeaderKind::Windows || info.headerSize != 40 || !info.bitfields())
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
    if (!info.bitfields())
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
    if (!info.bitfields())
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
        outOfMemory();
    info.rows = static_cast<std::int32_t>(rows);
}

// Every header, in the order the file holds them. Leaves the reader at the
// palette.
BmpInfo readHeaders(ByteReader& in)
{
    BmpInfo info;
    readFileHeader(in, info);
    readInfoHeader(in, info);
    readMasks(in, info);
    checkDepthAndCompression(info);
    checkMaskShape(info);
    normaliseMasks(info);
    checkBounds(info);
    return info;
}

using Palette = std::array<std::uint32_t, 256>;

// Indices past the palette read as black, so the table is always full.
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
        const std::uint8_t* e = table.data() + i * info.paletteEntrySize;
        palette[i] = fromBgr(e[0], e[1], e[2]);
    }
    return palette;
}

// A bitfield channel: where it sits and its largest value.
struct Channel {
    int shift = 0;
    std::uint32_t max = 1;
};

Channel channelOf(std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    return {shift, mask >> shift};
}

// Widens a channel to 8 bits so that its largest value becomes 255:
// v * 255 / max, rounded to the nearest. The one rule for 16-bit pixels and
// every bitfield channel, narrower or wider than 8 bits.
constexpr std::uint32_t widen(std::uint32_t v, std::uint32_t max)
{
    return static_cast<std::uint32_t>((std::uint64_t{v} * 255 + max / 2) / max);
}

static_assert(widen(31, 31) == 255 && widen(0, 31) == 0 && widen(63, 63) == 255 && widen(128, 255) == 128);

#ifdef TRULIMEK_HAVE_SSSE3_PATH
// 24- and 32-bit rows four pixels at a time with one byte shuffle, on
// processors that have it: B, G, R (and X) to R, G, B, 0xFF. Each step loads
// 16 bytes, of which a 24-bit row uses 12, so it stops while they are still
// inside the row; returns how many pixels it did.
template <std::size_t bytesPerPixel>
__attribute__((target("ssse3"))) std::size_t bgrRowSsse3(const std::uint8_t* src, std::uint32_t* dst,
                                                          std::size_t width)
{
    static_assert(bytesPerPixel == 3 || bytesPerPixel == 4);
    constexpr char p = bytesPerPixel;
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, p + 2, p + 1, p, -1, 2 * p + 2, 2 * p + 1, 2 * p, -1,
                                        3 * p + 2, 3 * p + 1, 3 * p, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
    std::size_t x = 0;
    for (; bytesPerPixel * x + 16 <= bytesPerPixel * width; x += 4) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + bytesPerPixel * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(bgr, order), alpha));
    }
    return x;
}

bool hasSsse3()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}
#endif

#ifdef TRULIMEK_HAVE_WASM_SIMD_PATH
// The same shuffle in WebAssembly's SIMD, which a module built with it
// always has; a swizzle index of 16 or more gives a zero byte.
template <std::size_t bytesPerPixel>
std::size_t bgrRowSimd128(const std::uint8_t* src, std::uint32_t* dst, std::size_t width)
{
    static_assert(bytesPerPixel == 3 || bytesPerPixel == 4);
    constexpr std::uint8_t p = bytesPerPixel;
    const v128_t order = wasm_u8x16_make(2, 1, 0, 0xFF, p + 2, p + 1, p, 0xFF, 2 * p + 2, 2 * p + 1, 2 * p, 0xFF,
                                         3 * p + 2, 3 * p + 1, 3 * p, 0xFF);
    const v128_t alpha = wasm_u32x4_splat(opaque);
    std::size_t x = 0;
    for (; bytesPerPixel * x + 16 <= bytesPerPixel * width; x += 4) {
        const v128_t bgr = wasm_v128_load(src + bytesPerPixel * x);
        wasm_v128_store(dst + x, wasm_v128_or(wasm_i8x16_swizzle(bgr, order), alpha));
    }
    return x;
}
#endif

// Decodes one row of uncompressed pixels.
class RowDecoder {
public:
    RowDecoder(const BmpInfo& info, const Palette& palette)
        : width_(static_cast<std::size_t>(info.width)), bitCount_(info.bitCount), palette_(palette),
          // 32-bit pixels in the plain byte layout take the fast path.
          plain32_(info.bitCount == 32 && !info.bitfields())
    {
#ifdef TRULIMEK_HAVE_SSSE3_PATH
        ssse3_ = hasSsse3();
#endif
        for (std::size_t i = 0; i < 3; ++i) {
            if (info.masks[i] == 0)
                continue;
            channels_[i] = channelOf(info.masks[i]);
            if (channels_[i].max <= 0xFF) {
                for (std::uint32_t v = 0; v <= channels_[i].max; ++v)
                    narrow_[i][v] = static_cast<std::uint8_t>(widen(v, channels_[i].max));
            }
        }
    }

    void decode(const std::uint8_t* src, std::uint32_t* dst) const
    {
        switch (bitCount_) {
        case 1:
            lowDepth<1>(src, dst);
            break;
        case 2:
            lowDepth<2>(src, dst);
            break;
        case 4:
            lowDepth<4>(src, dst);
            break;
        case 8:
            for (std::size_t x = 0; x < width_; ++x)
                dst[x] = palette_[src[x]];
            break;
        case 24: {
            // Reading B, G, R and the next pixel's first byte as one word,
            // a byte swap puts B, G, R where a colour has them. The last
            // pixel is read alone: its fourth byte may lie past the file.
            std::size_t x = bgrRowFast<3>(src, dst);
            for (; x + 1 < width_; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 3 * x, 4);
                dst[x] = opaque | __builtin_bswap32(v) >> 8;
            }
            dst[x] = fromBgr(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
            break;
        }
        case 16:
            for (std::size_t x = 0; x < width_; ++x, src += 2)
                dst[x] = fromFields(std::uint32_t{src[0]} | std::uint32_t{src[1]} << 8);
            break;
        case 32:
            if (plain32_) {
                // B, G, R, X to R, G, B, 0xFF: swap the outer bytes of each word.
                std::size_t x = bgrRowFast<4>(src, dst);
                for (; x < width_; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, src + 4 * x, 4);
                    dst[x] = opaque | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
                }
            } else {
                for (std::size_t x = 0; x < width_; ++x, src += 4) {
                    std::uint32_t v;
                    std::memcpy(&v, src, 4);
                    dst[x] = fromFields(v);
                }
            }
            break;
        }
    }

private:
    std::size_t width_;
    int bitCount_;
    const Palette& palette_;
    bool plain32_;
#ifdef TRULIMEK_HAVE_SSSE3_PATH
    bool ssse3_ = false;
#endif
    std::array<Channel, 3> channels_{};
    std::array<std::array<std::uint8_t, 256>, 3> narrow_{};

    // The start of a 24- or 32-bit row in the shuffle this build and
    // processor have, if any; returns how many pixels it did.
    template <std::size_t bytesPerPixel>
    std::size_t bgrRowFast([[maybe_unused]] const std::uint8_t* src, [[maybe_unused]] std::uint32_t* dst) const
    {
#ifdef TRULIMEK_HAVE_SSSE3_PATH
        if (ssse3_)
            return bgrRowSsse3<bytesPerPixel>(src, dst, width_);
#elif defined(TRULIMEK_HAVE_WASM_SIMD_PATH)
        return bgrRowSimd128<bytesPerPixel>(src, dst, width_);
#endif
        return 0;
    }

    // Pixels of 1, 2 or 4 bits, the leftmost in the highest bits of a byte.
    template <int bits>
    void lowDepth(const std::uint8_t* src, std::uint32_t* dst) const
    {
        constexpr int perByte = 8 / bits;
        constexpr unsigned mask = (1u << bits) - 1;
        std::size_t x = 0;
        for (; x + perByte <= width_; x += perByte) {
            const unsigned byte = *src++;
            for (int i = 0; i < perByte; ++i)
                dst[x + i] = palette_[(byte >> (8 - bits * (i + 1))) & mask];
        }
        if (x < width_) {
            const unsigned byte = *src;
            for (int i = 0; x < width_; ++x, ++i)
                dst[x] = palette_[(byte >> (8 - bits * (i + 1))) & mask];
        }
    }

    std::uint32_t channel(std::size_t i, std::uint32_t v) const
    {
        const Channel& c = channels_[i];
        const std::uint32_t raw = (v >> c.shift) & c.max;
        return c.max <= 0xFF ? narrow_[i][raw] : widen(raw, c.max);
    }

    std::uint32_t fromFields(std::uint32_t v) const
    {
        return opaque | channel(2, v) << 16 | channel(1, v) << 8 | channel(0, v);
    }
};

// Rows are read from the source a batch at a time, in the file's order, so a
// large picture is never held twice and the rest of the file is never read.
constexpr std::size_t batchBytes = std::size_t{1} << 20;

Picture readUncompressed(ByteSource& source, const BmpInfo& info, const Palette& palette)
{
    const auto width = static_cast<std::uint64_t>(info.width);
    const auto rows = static_cast<std::uint64_t>(info.rows);
    const std::uint64_t rowBits = width * info.bitCount;
    const std::uint64_t rowBytes = (rowBits + 7) / 8;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing; its pixels may not.
    const std::uint64_t needed = stride * (rows - 1) + rowBytes;
    if (!source.has(info.dataOffset, needed))
        throw EReadError(std::string(messages::streamRead));

    Picture picture = Picture::uninitializedBitmap(info.width, info.rows);
    const RowDecoder decoder(info, palette);
    std::uint32_t* out = picture.bits();
    const std::uint64_t batchRows = std::max<std::uint64_t>(1, batchBytes / stride);
    for (std::uint64_t first = 0; first < rows; first += batchRows) {
        const std::uint64_t count = std::min(batchRows, rows - first);
        const std::uint64_t length = std::min(count * stride, needed - first * stride);
        const std::uint8_t* data =
            source.view(info.dataOffset + first * stride, static_cast<std::size_t>(length)).data();
        for (std::uint64_t fileRow = first; fileRow < first + count; ++fileRow) {
            const std::uint64_t r = info.topDown ? fileRow : rows - 1 - fileRow;
            decoder.decode(data + (fileRow - first) * stride, out + r * width);
        }
    }
    return picture;
}

// An RLE stream is read in pieces of this size: only its end-of-bitmap mark
// or the last row tells where it ends.
constexpr std::size_t rleChunkBytes = std::size_t{64} << 10;

// RLE8 and RLE4 as a state machine over the stream. Rows are counted from
// the bottom as the file stores them. Pixels that a delta, an end of line or
// the end of the bitmap skips take palette colour 0; they are filled lazily,
// just before the next pixel written, since the position in the file's pixel
// order never moves backwards.
class RleDecoder {
public:
    RleDecoder(ChunkedReader& in, const BmpInfo& info, const Palette& palette, Picture& picture)
        : in_(in), palette_(palette), four_(info.compression == biRle4),
          width_(static_cast<std::uint64_t>(info.width)), rows_(static_cast<std::uint64_t>(info.rows)),
          bits_(picture.bits())
    {
    }

    void run()
    {
        // Past the last row nothing more can be drawn, so the rest of the
        // stream, end-of-bitmap marker included, is not needed.
        while (y_ < rows_) {
            const auto code = in_.take(2);
            const std::uint8_t count = code[0];
            const std::uint8_t value = code[1];
            if (count > 0) {
                encoded(count, value);
                continue;
            }
            switch (value) {
            case 0: // end of line
                x_ = 0;
                ++y_;
                break;
            case 1: // end of bitmap
                fillTo(width_ * rows_);
                return;
            case 2: { // delta: move right and up
                const auto move = in_.take(2);
                x_ += move[0];
                y_ += move[1];
                break;
            }
            default:
                absolute(value);
                break;
            }
        }
        fillTo(width_ * rows_);
    }

private:
    ChunkedReader& in_;
    const Palette& palette_;
    bool four_;
    std::uint64_t width_;
    std::uint64_t rows_;
    std::uint32_t* bits_;
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
    std::uint64_t filled_ = 0; // pixels done, in the file's order

    std::uint32_t* rowStart(std::uint64_t fileRow) const { return bits_ + (rows_ - 1 - fileRow) * width_; }

    void fillTo(std::uint64_t target)
    {
        while (filled_ < target) {
            const std::uint64_t row = filled_ / width_;
            const std::uint64_t col = filled_ % width_;
            const std::uint64_t n = std::min(target - filled_, width_ - col);
            std::fill_n(rowStart(row) + col, n, palette_[0]);
            filled_ += n;
        }
    }

    // How many of n pixels from the cursor fall inside the row (the rest
    // are dropped), with the skipped pixels before them filled.
    std::uint64_t visible(std::uint64_t n)
    {
        if (x_ >= width_)
            return 0;
        fillTo(y_ * width_ + x_);
        return std::min(n, width_ - x_);
    }

    void encoded(std::uint8_t count, std::uint8_t value)
    {
        const std::uint64_t n = visible(count);
        if (n == 0) {
            x_ += count;
            return;
        }
        std::uint32_t* dst = rowStart(y_) + x_;
        if (four_) {
            const std::uint32_t pair[2] = {palette_[value >> 4], palette_[value & 0x0F]};
            for (std::uint64_t i = 0; i < n; ++i)
                dst[i] = pair[i & 1];
        } else {
            std::fill_n(dst, n, palette_[value]);
        }
        filled_ += n;
        x_ += count;
    }

    void absolute(std::uint8_t count)
    {
        const std::size_t bytes = four_ ? (count + 1u) / 2 : count;
        // The pixels are padded to a whole 16-bit word.
        const auto src = in_.take(bytes + (bytes & 1)).data();
        const std::uint64_t n = visible(count);
        std::uint32_t* dst = n == 0 ? nullptr : rowStart(y_) + x_;
        for (std::uint64_t i = 0; i < n; ++i)
            dst[i] = palette_[four_ ? (src[i / 2] >> ((i & 1) ? 0 : 4)) & 0x0F : src[i]];
        filled_ += n;
        x_ += count;
    }
};

} // namespace

Picture readBmp(ByteSource& source)
{
    // Everything before the pixels: the file header, the longest info header,
    // the masks that may follow it and the largest palette.
    constexpr std::size_t longestHeaders = 14 + 124 + 16 + 256 * 4;
    ByteReader in(source.view(0, static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), longestHeaders))));
    const BmpInfo info = readHeaders(in);
    const Palette palette = readPalette(in, info);
    if (info.dataOffset > source.size())
        throw EReadError(std::string(messages::streamRead));
    if (info.compression == biRle8 || info.compression == biRle4) {
        // The stream cannot bound the picture's size; Picture's bounds do.
        Picture picture = Picture::uninitializedBitmap(info.width, info.rows);
        ChunkedReader stream(source, info.dataOffset, rleChunkBytes);
        RleDecoder(stream, info, palette, picture).run();
        return picture;
    }
    return readUncompressed(source, info, palette);
}

Picture readBmp(std::span<const std::uint8_t> bytes)
{
    MemorySource source(bytes);
    return readBmp(source);
}
