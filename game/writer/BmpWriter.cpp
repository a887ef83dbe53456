/*
 * Encodes a picture as a BMP file and passes it to a sink strictly in file order: headers and
 * colour table in one call, then one call per row. writeBmp chooses the encoder, and each encoder
 * settles its Layout first, because the header states the image size before any pixel goes out and
 * nothing is patched later. The paletted encoders turn colours into indices through Indexer, which
 * throws for a colour the palette lacks. bmpBytes runs the same path with a sink that collects
 * into a vector.
 */
#include "BmpWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t fileHeaderBytes = 14;
constexpr std::uint32_t infoHeaderBytes = 40;
constexpr std::uint32_t pixelsPerMetre = 2835; // 72 dpi

enum Compression : std::uint32_t { none = 0, rle8 = 1 };

// What the headers say of the pixels that follow them.
struct Layout {
    std::int32_t width;
    std::int32_t height; // negative: rows top-down
    std::uint16_t bitsPerPixel;
    Compression compression;
    // Row padding included for plain rows; the encoded length for RLE.
    std::uint32_t imageBytes;
};

// Builds the headers byte by byte, low byte first as BMP wants, so neither the host's byte order
// nor struct padding matters.
class HeaderBytes {
public:
    void u16(std::uint32_t v)
    {
        bytes_.push_back(std::uint8_t(v));
        bytes_.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void colour(TColor c)
    {
        // A colour table entry is blue, green, red and a zero byte.
        bytes_.insert(bytes_.end(), {blue(c), green(c), red(c), 0});
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The file header, the info header and the colour table, in one piece.
void putHeaders(const ByteSink& put, const Layout& layout, const std::vector<TColor>& palette)
{
    // Where the pixels start: 54 without a palette, 54 + 256 * 4 = 1078 with a full one.
    const std::uint32_t offset = fileHeaderBytes + infoHeaderBytes + std::uint32_t(palette.size()) * 4;
    HeaderBytes h;
    // The shift binds before the OR, giving 0x4D42, which u16 stores as 'B' then 'M'.
    h.u16('B' | 'M' << 8);
    h.u32(offset + layout.imageBytes);
    h.u32(0);
    h.u32(offset);
    h.u32(infoHeaderBytes);
    h.u32(std::uint32_t(layout.width));
    // The cast keeps the two's complement bits, so a top-down height of -2 is stored as
    // 0xFFFFFFFE.
    h.u32(std::uint32_t(layout.height));
    h.u16(1);
    h.u16(layout.bitsPerPixel);
    h.u32(layout.compression);
    h.u32(layout.imageBytes);
    h.u32(pixelsPerMetre);
    h.u32(pixelsPerMetre);
    h.u32(std::uint32_t(palette.size()));
    h.u32(0);
    for (const TColor c : palette)
        h.colour(c);
    // The buffer ends with this function, so a sink has to use or copy the bytes during the call.
    put(h.bytes().data(), h.bytes().size());
}

// BMP rows fill whole 4-byte units: 9 bytes become 12, 8 stay 8.
std::uint32_t paddedRow(std::uint32_t bytes) { return (bytes + 3) / 4 * 4; }

const std::uint32_t* rowOf(const Picture& picture, std::int32_t y)
{
    return picture.bits() + std::size_t(y) * std::size_t(picture.width());
}

void putRgb24(const Picture& picture, bool topDown, const ByteSink& put)
{
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    const std::uint32_t rowBytes = paddedRow(std::uint32_t(width) * 3);
    putHeaders(put, {width, topDown ? -height : height, 24, none, rowBytes * std::uint32_t(height)}, {});
    // Zeroed once: the loop writes only the first 3 * width bytes, so the padding stays zero in
    // every row.
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::int32_t i = 0; i < height; ++i) {
        // Bottom-up, a picture of height 3 sends rows 2, 1, 0.
        const std::uint32_t* px = rowOf(picture, topDown ? i : height - 1 - i);
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            const TColor c = Picture::fromStored(px[x]);
            row[3 * x] = blue(c);
            row[3 * x + 1] = green(c);
            row[3 * x + 2] = red(c);
        }
        put(row.data(), row.size());
    }
}

// The palette index of every pixel of one row.
class Indexer {
public:
    // At most 16 or 256 colours, so every index fits its pixel. The palette is held by reference
    // and must outlive the indexer.
    Indexer(const std::vector<TColor>& palette, std::uint16_t bitsPerPixel) : palette_(palette)
    {
        if (palette.size() > std::size_t{1} << bitsPerPixel)
            throw std::invalid_argument("too many colours for the palette");
    }

    void row(const Picture& picture, std::int32_t y, std::vector<std::uint8_t>& out) const
    {
        const std::uint32_t* px = rowOf(picture, y);
        out.resize(std::size_t(picture.width()));
        // A maze's rows are long runs of one colour: look up each run once.
        std::uint32_t last = 0;
        std::uint8_t lastIndex = 0;
        for (std::size_t x = 0; x < out.size(); ++x) {
            // The first pixel is always looked up, since its value may equal the initial `last`.
            if (x == 0 || px[x] != last) {
                last = px[x];
                lastIndex = find(Picture::fromStored(last));
            }
            out[x] = lastIndex;
        }
    }

private:
    std::uint8_t find(TColor c) const
    {
        // A linear search; with duplicate colours the first entry wins.
        const auto at = std::find(palette_.begin(), palette_.end(), c);
        if (at == palette_.end())
            throw std::invalid_argument("a pixel's colour is not in the palette");
        return std::uint8_t(at - palette_.begin());
    }

    const std::vector<TColor>& palette_;
};

// Rows bottom-up, one or two pixels a byte (the left one in the high nibble).
void putPalette(const Picture& picture, std::uint16_t bits, const std::vector<TColor>& palette, const ByteSink& put)
{
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    const bool four = bits == 4;
    const std::uint32_t rowBytes = paddedRow(four ? (std::uint32_t(width) + 1) / 2 : std::uint32_t(width));
    // Built before the headers go out, so an oversized palette throws with nothing written.
    const Indexer indexer(palette, bits);
    putHeaders(put, {width, height, bits, none, rowBytes * std::uint32_t(height)}, palette);
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::int32_t y = height; y-- > 0;) {
        indexer.row(picture, y, indices);
        if (four) {
            // Nibbles are ORed in, so the previous row must be cleared first. Indices 1, 2, 3 give
            // 0x12, 0x30.
            std::fill(row.begin(), row.end(), 0);
            for (std::size_t x = 0; x < indices.size(); ++x)
                row[x / 2] |= std::uint8_t(x % 2 ? indices[x] : indices[x] << 4);
        } else {
            std::copy(indices.begin(), indices.end(), row.begin());
        }
        put(row.data(), row.size());
    }
}

// Runs of up to 255 pixels, each row closed by an end of line, the picture
// by an end of bitmap; rows bottom-up.
void putRle8(const Picture& picture, const std::vector<TColor>& palette, const ByteSink& put)
{
    // The size goes into the header first, so the rows are encoded twice:
    // once counted, once written.
    const Indexer indexer(palette, 8);
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> encoded;
    // Indices 7 7 7 2 become 3 7 1 2, then the closing pair. A run's count is one byte, so 300
    // equal pixels split into 255 and 45.
    const auto encodeRow = [&](std::int32_t y) {
        indexer.row(picture, y, indices);
        encoded.clear();
        for (std::size_t x = 0; x < indices.size();) {
            std::size_t run = 1;
            while (x + run < indices.size() && run < 255 && indices[x + run] == indices[x])
                ++run;
            encoded.push_back(std::uint8_t(run));
            encoded.push_back(indices[x]);
            x += run;
        }
        encoded.push_back(0);
        // Row 0 is written last; its pair is 0 1, end of bitmap, in place of the 0 0 that ends
        // other rows.
        encoded.push_back(y == 0 ? 1 : 0);
    };
    // Summed in 64 bits so the limit check below sees the true total. This pass also meets any
    // colour missing from the palette before the headers are put.
    std::uint64_t total = 0;
    for (std::int32_t y = picture.height(); y-- > 0;) {
        encodeRow(y);
        total += encoded.size();
    }
    // The 2048 leaves room for the headers and palette, at most 1078 bytes, so the file size also
    // fits its 32-bit field.
    if (total > 0xFFFFFFFFu - 2048)
        throw std::invalid_argument("the picture is too large for one RLE-encoded BMP file");
    putHeaders(put, {picture.width(), picture.height(), 8, rle8, std::uint32_t(total)}, palette);
    for (std::int32_t y = picture.height(); y-- > 0;) {
        encodeRow(y);
        put(encoded.data(), encoded.size());
    }
}

} // namespace

void writeBmp(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette, const ByteSink& put)
{
    if (!picture.isBitmap())
        throw std::invalid_argument("only a bitmap is written as a BMP file");
    // The palette is ignored by both 24-bit formats.
    switch (format) {
    case BmpFormat::rgb24:
        return putRgb24(picture, false, put);
    case BmpFormat::rgb24TopDown:
        return putRgb24(picture, true, put);
    case BmpFormat::palette8:
        return putPalette(picture, 8, palette, put);
    case BmpFormat::palette4:
        return putPalette(picture, 4, palette, put);
    case BmpFormat::rle8:
        return putRle8(picture, palette, put);
    }
}

std::vector<std::uint8_t> bmpBytes(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette)
{
    std::vector<std::uint8_t> bytes;
    writeBmp(picture, format, palette,
             [&](const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); });
    return bytes;
}
