/*
 * Turns a picture into the bytes of a BMP file and hands them to a sink piece by piece: one block
 * of headers with the colour table, then the rows. The sink only takes bytes forward, so the sizes
 * held in the headers are worked out before the first byte goes out. The palette formats turn each
 * pixel into an index through Indexer, and the run-length format encodes its rows twice to learn
 * their total size first.
 */
#include "BmpFormats.h"

#include <array>
#include <stdexcept>
#include <string>

namespace generate {

namespace {

struct Named {
    BmpFormat format;
    std::string_view name;
};
constexpr std::array<Named, 5> names{{{BmpFormat::rgb24, "24"},
                                      {BmpFormat::rgb24TopDown, "24-top-down"},
                                      {BmpFormat::palette8, "8"},
                                      {BmpFormat::palette4, "4"},
                                      {BmpFormat::rle8, "rle8"}}};

class Header {
public:
    // Low byte first, as BMP stores its numbers; bits above the 16th are dropped. 0x4D42 becomes
    // 42 4D.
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
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The file and info headers and the colour table.
void putHeaders(const ByteSink& put, std::int32_t width, std::int32_t height, std::uint16_t bits,
                std::uint32_t compression, std::uint32_t imageBytes, const std::vector<TColor>& palette)
{
    const std::uint32_t tableBytes = std::uint32_t(palette.size()) * 4;
    // Where the pixels begin: 14 bytes of file header, 40 of info header and 4 for each colour.
    // With 16 colours that is 54 + 64 = 118.
    const std::uint32_t offset = 14 + 40 + tableBytes;
    Header h;
    h.u16('B' | 'M' << 8);
    h.u32(offset + imageBytes);
    h.u32(0);
    h.u32(offset);
    h.u32(40);
    h.u32(std::uint32_t(width));
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF.
    h.u32(std::uint32_t(height)); // negative: top-down
    h.u16(1);
    h.u16(bits);
    h.u32(compression);
    h.u32(imageBytes);
    h.u32(2835); // 72 dpi
    h.u32(2835);
    h.u32(std::uint32_t(palette.size()));
    h.u32(0);
    for (const TColor c : palette) {
        h.bytes().push_back(blue(c));
        h.bytes().push_back(green(c));
        h.bytes().push_back(red(c));
        h.bytes().push_back(0);
    }
    put(h.bytes().data(), h.bytes().size());
}

// The palette index of every pixel of one row.
class Indexer {
public:
    // Holds a reference, so the palette must outlive the indexer.
    explicit Indexer(const std::vector<TColor>& palette) : palette_(palette) {}

    void row(const Picture& picture, std::int32_t y, std::vector<std::uint8_t>& out) const
    {
        const std::uint32_t* px = picture.bits() + std::size_t(y) * std::size_t(picture.width());
        out.resize(std::size_t(picture.width()));
        std::uint32_t last = 0;
        std::uint8_t lastIndex = 0;
        bool any = false;
        for (std::size_t x = 0; x < out.size(); ++x) {
            // The palette is searched only when the colour changes along the row. `any` is needed
            // since a stored pixel may itself be 0, the first value of `last`, and would then get
            // index 0 without a search.
            if (!any || px[x] != last) {
                last = px[x];
                lastIndex = find(Picture::fromStored(last));
                any = true;
            }
            out[x] = lastIndex;
        }
    }

private:
    // The first match wins, so a colour listed twice gets its lower index. The index fits a byte
    // because encodeBmp refuses more than 256 colours.
    std::uint8_t find(TColor c) const
    {
        for (std::size_t i = 0; i < palette_.size(); ++i)
            if (palette_[i] == c)
                return std::uint8_t(i);
        // In the plain palette formats the headers and earlier rows may have reached the sink by
        // now; with rle8 the counting pass throws before anything is written.
        throw std::invalid_argument("a pixel's colour is not in the palette");
    }

    const std::vector<TColor>& palette_;
};

// BMP rows take a multiple of 4 bytes: 7 pixels of 3 bytes are 21, padded to 24.
std::uint32_t paddedRow(std::uint32_t bytes) { return (bytes + 3) / 4 * 4; }

// Runs of up to 255 pixels, each row closed by an end of line, the picture
// by an end of bitmap; rows bottom-up.
void putRle8(const Picture& picture, const Indexer& indexer, const std::vector<TColor>& palette, const ByteSink& put)
{
    // The size goes into the header first, so the rows are encoded twice:
    // once counted, once written.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> encoded;
    const auto encodeRow = [&](std::int32_t y) {
        indexer.row(picture, y, indices);
        encoded.clear();
        // Pixels 5 5 5 7 give the bytes 3 5 1 7. A run of 300 splits into 255 and 45, since the
        // count is one byte.
        for (std::size_t x = 0; x < indices.size();) {
            std::size_t run = 1;
            while (x + run < indices.size() && run < 255 && indices[x + run] == indices[x])
                ++run;
            encoded.push_back(std::uint8_t(run));
            encoded.push_back(indices[x]);
            x += run;
        }
        encoded.push_back(0);
        encoded.push_back(y == 0 ? 1 : 0);
    };
    std::uint64_t total = 0;
    for (std::int32_t y = picture.height(); y-- > 0;) {
        encodeRow(y);
        total += encoded.size();
    }
    // 2048 leaves room for the headers, at most 54 + 1024 = 1078 bytes, so the file size in 32
    // bits cannot overflow.
    if (total > 0xFFFFFFFFu - 2048)
        throw std::invalid_argument("the picture is too large for one RLE-encoded BMP file");
    putHeaders(put, picture.width(), picture.height(), 8, 1, std::uint32_t(total), palette);
    for (std::int32_t y = picture.height(); y-- > 0;) {
        encodeRow(y);
        put(encoded.data(), encoded.size());
    }
}

} // namespace

std::string_view formatName(BmpFormat format)
{
    for (const Named& n : names)
        if (n.format == format)
            return n.name;
    return {};
}

// `format` is left as it was when the name is unknown.
bool formatByName(std::string_view name, BmpFormat& format)
{
    for (const Named& n : names)
        if (n.name == name) {
            format = n.format;
            return true;
        }
    return false;
}

void encodeBmp(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette, const ByteSink& put)
{
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    if (format == BmpFormat::rgb24 || format == BmpFormat::rgb24TopDown) {
        // A negative height puts the top row first in the file.
        const bool topDown = format == BmpFormat::rgb24TopDown;
        const std::uint32_t rowBytes = paddedRow(std::uint32_t(width) * 3);
        putHeaders(put, width, topDown ? -height : height, 24, 0, rowBytes * std::uint32_t(height), {});
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (std::int32_t i = 0; i < height; ++i) {
            const std::int32_t y = topDown ? i : height - 1 - i;
            const std::uint32_t* px = picture.bits() + std::size_t(y) * std::size_t(width);
            for (std::size_t x = 0; x < std::size_t(width); ++x) {
                const TColor c = Picture::fromStored(px[x]);
                row[3 * x] = blue(c);
                row[3 * x + 1] = green(c);
                row[3 * x + 2] = red(c);
            }
            put(row.data(), row.size());
        }
        return;
    }
    // Tested before any output, so that an index fits its 4 or 8 bits.
    if (palette.size() > (format == BmpFormat::palette4 ? 16u : 256u))
        throw std::invalid_argument("too many colours for the palette");
    const Indexer indexer(palette);
    if (format == BmpFormat::rle8) {
        putRle8(picture, indexer, palette, put);
        return;
    }
    const bool four = format == BmpFormat::palette4;
    const std::uint32_t rowBytes = paddedRow(four ? (std::uint32_t(width) + 1) / 2 : std::uint32_t(width));
    putHeaders(put, width, height, four ? 4 : 8, 0, rowBytes * std::uint32_t(height), palette);
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::int32_t y = height; y-- > 0;) {
        indexer.row(picture, y, indices);
        if (four) {
            // The indices are merged with |=, so what the last row left must go first. Indices 3
            // and 10 share the byte 0x3A, the left pixel in the high half; an odd width leaves the
            // last low half 0.
            std::fill(row.begin(), row.end(), 0);
            for (std::size_t x = 0; x < indices.size(); ++x)
                row[x / 2] |= std::uint8_t(x % 2 ? indices[x] : indices[x] << 4);
        } else {
            std::copy(indices.begin(), indices.end(), row.begin());
        }
        put(row.data(), row.size());
    }
}

std::vector<std::uint8_t> bmpBytes(const Picture& picture, BmpFormat format, const std::vector<TColor>& palette)
{
    std::vector<std::uint8_t> bytes;
    encodeBmp(picture, format, palette,
              [&](const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); });
    return bytes;
}

} // namespace generate
