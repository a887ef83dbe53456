// The BMP writer through the game's own reader: every format, at the sizes
// where rows need padding, nibbles pairing and runs splitting, and the
// pictures a palette cannot hold.

#include "game/loader/BmpReader.h"
#include "game/writer/BmpWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// n distinct colours, in palette order.
std::vector<TColor> colours(std::size_t n)
{
    std::vector<TColor> c;
    // Green falls by one per entry, so the first 256 entries differ whatever red and blue do:
    // entry 0 is (0, 255, 5), entry 1 is (37, 254, 16). A shorter list is a prefix of a longer
    // one, which the refusal test relies on.
    for (std::size_t i = 0; i < n; ++i)
        c.push_back(rgb(std::uint8_t(i * 37), std::uint8_t(255 - i), std::uint8_t(i * 11 + 5)));
    return c;
}

// Each pixel one of the palette's colours, by `index(x, y)`.
template <typename Index>
Picture painted(std::int32_t width, std::int32_t height, const std::vector<TColor>& palette, Index index)
{
    Picture p = Picture::bitmap(width, height);
    // The remainder keeps a free-running index inside the palette: with four colours, an index of
    // 9 paints colour 1. The palette must not be empty.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            p.setPixel(x, y, palette[index(x, y) % palette.size()]);
    return p;
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Little-endian, as BMP stores its numbers. Each byte is widened before its shift, so a high
    // byte of 0x80 or more never reaches a sign bit. Nothing checks that four bytes are left at
    // the offset.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
           | std::uint32_t(b[at + 3]) << 24;
}

// What the headers say of the file.
struct Header {
    std::uint32_t fileSize;
    std::uint32_t pixelOffset;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t imageBytes;
    std::uint32_t coloursUsed;
    bool operator==(const Header&) const = default;
};

Header headerOf(const std::vector<std::uint8_t>& b)
{
    // The bit count is a 16-bit field at 28 with the compression right behind it at 30, so the
    // mask drops the half that belongs to the compression: for RLE the four bytes read 0x00010008,
    // and 8 remains. Width and height are signed because a top-down file has a negative height.
    return {u32(b, 2),
            u32(b, 10),
            std::int32_t(u32(b, 18)),
            std::int32_t(u32(b, 22)),
            u32(b, 28) & 0xFFFF,
            u32(b, 30),
            u32(b, 34),
            u32(b, 46)};
}

struct Case {
    std::string picture;
    std::int32_t width;
    std::int32_t height;
    std::size_t colourCount;
    // A plain function pointer, so only lambdas that capture nothing fit.
    std::uint32_t (*index)(std::int32_t x, std::int32_t y);
};

TEST(BmpWriter, EveryFormatReadsBackAsThePictureItWroteWithHeadersThatSayWhatTheFileHolds)
{
    const auto mixed = [](std::int32_t x, std::int32_t y) { return std::uint32_t(x * 3 + y * 5 + x * y); };
    const auto oneColour = [](std::int32_t, std::int32_t) { return 0u; };
    const auto everyOther = [](std::int32_t x, std::int32_t y) { return std::uint32_t((x + y) % 2); };
    // A row of 700 pixels has runs of 300, 300 and 100. An RLE count is one byte, so a run of 300
    // has to be split, for example into 255 and 45.
    const auto bands = [](std::int32_t x, std::int32_t) { return std::uint32_t(x / 300); };
    // On 16 by 16 pixels this yields every index from 0 to 255 exactly once.
    const auto each = [](std::int32_t x, std::int32_t y) { return std::uint32_t(y * 16 + x); };
    std::vector<Case> cases = {
        {"one pixel", 1, 1, 1, oneColour},
        {"runs split at 255", 700, 3, 3, bands},
        {"runs of one", 31, 4, 2, everyOther},
        {"one colour, tall", 3, 300, 1, oneColour},
        {"the whole palette", 16, 16, 256, each},
    };
    // Every padding of a row, odd and even widths of nibbles.
    for (std::int32_t width = 1; width <= 9; ++width)
        cases.push_back({"width " + std::to_string(width), width, 3, 4, mixed});

    struct Expected {
        BmpFormat format;
        std::string name;
        std::uint32_t bits;
        std::uint32_t compression;
        std::size_t maxColours; // 0: no palette
    };
    const Expected formats[] = {
        {BmpFormat::rgb24, "rgb24", 24, 0, 0},
        {BmpFormat::rgb24TopDown, "rgb24TopDown", 24, 0, 0},
        {BmpFormat::palette8, "palette8", 8, 0, 256},
        {BmpFormat::palette4, "palette4", 4, 0, 16},
        {BmpFormat::rle8, "rle8", 8, 1, 256},
    };
    for (const Case& c : cases)
        for (const Expected& f : formats) {
            // Only the 256-colour case in 4 bits is skipped; a maximum of 0 means no palette and
            // so no limit.
            if (f.maxColours && c.colourCount > f.maxColours)
                continue;
            SCOPED_TRACE(c.picture + ", " + f.name);
            const std::vector<TColor> palette = colours(c.colourCount);
            const Picture picture = painted(c.width, c.height, palette, c.index);
            // The 24-bit formats are handed the palette too, but must write no colour table and
            // report 0 colours used.
            const std::vector<TColor> table = f.maxColours ? palette : std::vector<TColor>{};
            const std::vector<std::uint8_t> file = bmpBytes(picture, f.format, palette);

            // A file header of 14 bytes, an info header of 40 and 4 bytes per colour: 54 without a
            // palette, 70 with four colours, 1078 with 256.
            const std::uint32_t offset = 14 + 40 + std::uint32_t(table.size()) * 4;
            // This has to stop the test, because the reads below index the file without checking
            // its length.
            ASSERT_GE(file.size(), offset);
            const bool topDown = f.format == BmpFormat::rgb24TopDown;
            EXPECT_EQ(headerOf(file), (Header{std::uint32_t(file.size()), offset, c.width,
                                              topDown ? -c.height : c.height, f.bits, f.compression,
                                              std::uint32_t(file.size()) - offset, std::uint32_t(table.size())}));
            // TColor keeps red in its lowest byte, while the table stores blue, green, red and a
            // zero. Read as a number, entry 1 turns from 0x10FE25 into 0x25FE10.
            for (std::size_t i = 0; i < table.size(); ++i)
                EXPECT_EQ(u32(file, 54 + 4 * i), (table[i] & 0xFF) << 16 | (table[i] & 0xFF00) | table[i] >> 16)
                    << "colour " << i;
            if (f.format == BmpFormat::rle8) {
                EXPECT_EQ(file[file.size() - 2], 0);
                EXPECT_EQ(file[file.size() - 1], 1) << "the stream ends with an end of bitmap";
            }

            // Pixels are compared by position, so a file whose rows were written in the wrong
            // order fails even though its headers are right.
            const Picture read = readBmp(file);
            ASSERT_EQ(read.width(), c.width);
            ASSERT_EQ(read.height(), c.height);
            for (std::int32_t y = 0; y < c.height; ++y)
                for (std::int32_t x = 0; x < c.width; ++x)
                    ASSERT_EQ(read.pixel(x, y), picture.pixel(x, y)) << "at " << x << "," << y;
        }
}

// What cannot be written is refused with nothing given to the sink where
// the header would have to lie about the file, and at its row otherwise.
TEST(BmpWriter, RefusesWhatItsFormatCannotHold)
{
    const std::vector<TColor> four = colours(4);
    // Across a width of 4, column 3 takes the fourth colour, the one that colours(3) lacks.
    const auto stripes = [](std::int32_t x, std::int32_t) { return std::uint32_t(x); };
    const struct {
        std::string what;
        Picture picture;
        BmpFormat format;
        std::vector<TColor> palette;
        bool beforeAnyByte;
    } refused[] = {
        {"a colour not in the palette, 8-bit", painted(4, 2, four, stripes), BmpFormat::palette8, colours(3), false},
        {"a colour not in the palette, 4-bit", painted(4, 2, four, stripes), BmpFormat::palette4, colours(3), false},
        {"a colour not in the palette, RLE", painted(4, 2, four, stripes), BmpFormat::rle8, colours(3), true},
        {"17 colours, 4-bit", painted(4, 2, four, stripes), BmpFormat::palette4, colours(17), true},
        {"257 colours, 8-bit", painted(4, 2, four, stripes), BmpFormat::palette8, colours(257), true},
        {"257 colours, RLE", painted(4, 2, four, stripes), BmpFormat::rle8, colours(257), true},
        {"an icon", Picture::icon(4, 2, {0, 0, 1, 0}), BmpFormat::rgb24, {}, true},
        {"a metafile", Picture::metafile(4, 2), BmpFormat::rle8, four, true},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        std::size_t written = 0;
        // Counts the bytes and drops them, which is enough to tell whether anything was handed
        // over before the exception.
        const ByteSink count = [&](const std::uint8_t*, std::size_t n) { written += n; };
        EXPECT_THROW(writeBmp(r.picture, r.format, r.palette, count), std::invalid_argument);
        // In the other cases the count is left open: the uncompressed palette formats may already
        // have written something when they meet the bad pixel.
        if (r.beforeAnyByte) {
            EXPECT_EQ(written, 0u);
        }
    }
}

} // namespace
