#include "AllocationTracker.h"
#include "BmpBuilder.h"
#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr TColor grey = 0x808080;

// 2 x 2, 24-bit, bottom row first as files store it: blue, green; then the
// top row: red, white. Rows are padded from 6 to 8 bytes.
BmpBuilder rgb24()
{
    BmpBuilder b;
    b.width = 2;
    b.height = 2;
    b.pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    return b;
}
const std::vector<TColor> rgb24Pixels = {clRed, clWhite, clBlue, clLime};

// The same picture through a four-colour palette, 8 bits per pixel.
BmpBuilder pal8()
{
    BmpBuilder b;
    b.width = 2;
    b.height = 2;
    b.bitCount = 8;
    b.palette = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}; // 0x00RRGGBB: blue, green, red, white
    b.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    return b;
}

// RLE8 on a 4 x 3 picture whose palette index i is colour `rlePalette[i]`.
const std::vector<std::uint32_t> rlePalette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF}; // grey, red, green, blue

BmpBuilder rle8(Bytes stream, std::int32_t width = 4, std::int32_t height = 3)
{
    BmpBuilder b;
    b.width = width;
    b.height = height;
    b.bitCount = 8;
    b.compression = 1;
    b.palette = rlePalette;
    b.colorsUsed = 4;
    b.pixels = std::move(stream);
    return b;
}

BmpBuilder rle4(Bytes stream, std::int32_t width = 5, std::int32_t height = 1)
{
    BmpBuilder b = rle8(std::move(stream), width, height);
    b.bitCount = 4;
    b.compression = 2;
    return b;
}

template <typename Edit>
Bytes edited(BmpBuilder b, Edit edit)
{
    edit(b);
    return b.bytes();
}

// A copy of exactly the shorter size, so that the sanitizer build catches
// any read past its end.
Bytes truncated(const Bytes& bytes, std::size_t drop)
{
    return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
}

// --- The error table: each cause with its class and exact message. ---

struct BadCase {
    const char* name;
    std::function<Bytes()> bytes;
    Failure failure;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BmpRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpRefused, WithItsMessage)
{
    const Bytes bytes = GetParam().bytes();
    EXPECT_TRUE(failsWith([&] { decodeBmp(bytes); }, GetParam().failure, messageOf(GetParam().failure)));
}

const Failure invalid = Failure::InvalidGraphic;
const Failure readError = Failure::ReadError;
const Failure tooBig = Failure::Win32Error;

INSTANTIATE_TEST_SUITE_P(NotValid, BmpRefused, ::testing::Values(
    BadCase{"NoBmSignature", [] { return edited(rgb24(), [](auto& b) { b.signature = "BA"; }); }, invalid},
    BadCase{"HeaderSize4", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 4; }); }, invalid},
    BadCase{"HeaderSize11", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 11; }); }, invalid},
    BadCase{"HeaderSize15", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 15; }); }, invalid},
    BadCase{"HeaderSize125", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 125; }); }, invalid},
    BadCase{"HeaderSize65", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 65; }); }, invalid},
    BadCase{"HeaderSize100", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 100; }); }, invalid},
    BadCase{"Planes0", [] { return edited(rgb24(), [](auto& b) { b.planes = 0; }); }, invalid},
    BadCase{"Planes2", [] { return edited(rgb24(), [](auto& b) { b.planes = 2; }); }, invalid},
    BadCase{"BitCount0", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 0; }); }, invalid},
    BadCase{"BitCount3", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 3; }); }, invalid},
    BadCase{"BitCount64", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 64; }); }, invalid},
    BadCase{"Os2BitCount7", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 12; b.bitCount = 7; }); }, invalid},
    BadCase{"Rle8With4Bits", [] { return edited(rle8({0, 1}), [](auto& b) { b.bitCount = 4; }); }, invalid},
    BadCase{"Rle4With8Bits", [] { return edited(rle4({0, 1}), [](auto& b) { b.bitCount = 8; }); }, invalid},
    BadCase{"BitfieldsWith24Bits", [] { return edited(rgb24(), [](auto& b) { b.compression = 3; b.masks = {0xFF0000, 0xFF00, 0xFF}; }); }, invalid},
    BadCase{"BitfieldsWith8Bits", [] { return edited(pal8(), [](auto& b) { b.compression = 3; b.masks = {0xE0, 0x1C, 0x03}; }); }, invalid},
    BadCase{"Jpeg", [] { return edited(rgb24(), [](auto& b) { b.compression = 4; }); }, invalid},
    BadCase{"Png", [] { return edited(rgb24(), [](auto& b) { b.compression = 5; }); }, invalid},
    BadCase{"Compression7", [] { return edited(rgb24(), [](auto& b) { b.compression = 7; }); }, invalid},
    BadCase{"Os2HuffmanCompression", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 64; b.bitCount = 1; b.compression = 3; }); }, invalid},
    BadCase{"Width0", [] { return edited(rgb24(), [](auto& b) { b.width = 0; }); }, invalid},
    BadCase{"WidthNegative", [] { return edited(rgb24(), [](auto& b) { b.width = -2; }); }, invalid},
    BadCase{"Height0", [] { return edited(rgb24(), [](auto& b) { b.height = 0; }); }, invalid},
    BadCase{"Os2Width0", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 12; b.width = 0; }); }, invalid},
    BadCase{"Rle8TopDown", [] { return edited(rle8({0, 1}), [](auto& b) { b.height = -3; }); }, invalid},
    BadCase{"Rle4TopDown", [] { return edited(rle4({0, 1}), [](auto& b) { b.height = -1; }); }, invalid},
    BadCase{"MaskEmpty", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 16; b.compression = 3; b.masks = {0xF800, 0x07E0, 0}; }); }, invalid},
    BadCase{"MasksOverlap", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 16; b.compression = 3; b.masks = {0xF800, 0x0FE0, 0x1F}; }); }, invalid},
    BadCase{"MaskNotContiguous", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 16; b.compression = 3; b.masks = {0xE800, 0x07E0, 0x1F}; }); }, invalid},
    BadCase{"MaskBeyondPixel", [] { return edited(rgb24(), [](auto& b) { b.bitCount = 16; b.compression = 3; b.masks = {0x1F0000, 0x07E0, 0x1F}; }); }, invalid},
    BadCase{"MasksInV5HeaderOverlap", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 124; b.bitCount = 32; b.compression = 3; b.masks = {0xFF0000, 0xFFFF00, 0xFF}; }); }, invalid}
), [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EndsEarly, BmpRefused, ::testing::Values(
    BadCase{"OneByte", [] { return Bytes{'B'}; }, readError},
    BadCase{"InsideFileHeader", [] { return truncated(rgb24().bytes(), rgb24().bytes().size() - 13); }, readError},
    BadCase{"ShortNotBitmapEither", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a'}; }, readError},
    BadCase{"BeforeHeaderSize", [] { return truncated(rgb24().bytes(), rgb24().bytes().size() - 16); }, readError},
    BadCase{"InsideInfoHeader", [] { return truncated(rgb24().bytes(), rgb24().bytes().size() - 30); }, readError},
    BadCase{"InsideV5Header", [] { return truncated(edited(rgb24(), [](auto& b) { b.headerSize = 124; b.pixels.clear(); }), 1); }, readError},
    BadCase{"InsideMasks", [] { return truncated(edited(rgb24(), [](auto& b) { b.bitCount = 16; b.compression = 3; b.masks = {0xF800, 0x07E0, 0x1F}; b.pixels.clear(); }), 2); }, readError},
    BadCase{"InsideAlphaMask", [] { return truncated(edited(rgb24(), [](auto& b) { b.bitCount = 32; b.compression = 6; b.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}; b.pixels.clear(); }), 1); }, readError},
    BadCase{"InsidePalette", [] { return truncated(edited(pal8(), [](auto& b) { b.colorsUsed = 4; b.pixels.clear(); }), 1); }, readError},
    BadCase{"FullPaletteMissing", [] { return edited(pal8(), [](auto& b) { b.pixels.clear(); }); }, readError}, // 4 entries of 256
    BadCase{"InsidePixels", [] { return truncated(rgb24().bytes(), 3); }, readError},
    BadCase{"InsidePalettedPixels", [] { return truncated(edited(pal8(), [](auto& b) { b.colorsUsed = 4; }), 3); }, readError},
    BadCase{"DataOffsetBeyondFile", [] { return edited(rgb24(), [](auto& b) { b.dataOffset = 1000; }); }, readError},
    BadCase{"DataOffsetPushesPixelsPastEnd", [] { return edited(rgb24(), [](auto& b) { b.dataOffset = 58; }); }, readError},
    BadCase{"RleStreamWithoutEnd", [] { return rle8({3, 1, 0, 0, 4, 2}).bytes(); }, readError},
    BadCase{"RleInsideAbsoluteRun", [] { return rle8({0, 4, 1, 2}).bytes(); }, readError},
    BadCase{"RleInsideDelta", [] { return rle8({0, 2, 1}).bytes(); }, readError},
    BadCase{"RleEmptyStream", [] { return rle8({}).bytes(); }, readError},
    BadCase{"Rle4InsideAbsoluteRun", [] { return rle4({0, 5, 0x12, 0x34}).bytes(); }, readError}
), [](const auto& info) { return std::string(info.param.name); });

// Beyond Picture's bounds the platform cannot make the bitmap; that is
// decided from the header alone, before the file's length is looked at.
Bytes claiming(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 24, std::uint32_t compression = 0)
{
    BmpBuilder b;
    b.width = width;
    b.height = height;
    b.bitCount = bitCount;
    b.compression = compression;
    if (bitCount == 1)
        b.palette = {0, 0xFFFFFF};
    return b.bytes();
}

INSTANTIATE_TEST_SUITE_P(TooLarge, BmpRefused, ::testing::Values(
    BadCase{"Width32768", [] { return claiming(32768, 1, 1); }, tooBig},
    BadCase{"Height32768", [] { return claiming(1, 32768, 1); }, tooBig},
    BadCase{"TopDownHeight32768", [] { return claiming(1, -32768, 1); }, tooBig},
    BadCase{"HeightMostNegative", [] { return claiming(1, INT32_MIN, 1); }, tooBig},
    BadCase{"WidthMostPositive", [] { return claiming(INT32_MAX, 1, 1); }, tooBig},
    BadCase{"MorePixelsThan2To28", [] { return claiming(16384, 16385, 1); }, tooBig},
    BadCase{"Rle8MorePixelsThan2To28", [] { return claiming(32767, 32767, 8, 1); }, tooBig},
    BadCase{"Os2Width65535", [] { return edited(rgb24(), [](auto& b) { b.headerSize = 12; b.width = 65535; }); }, tooBig}
), [](const auto& info) { return std::string(info.param.name); });

TEST(BmpBounds, FileOf54BytesClaiming30000By30000AllocatesNothingLarge)
{
    const Bytes bytes = claiming(30000, 30000);
    ASSERT_EQ(bytes.size(), 54u);
    AllocationScope scope;
    EXPECT_TRUE(failsWith([&] { decodeBmp(bytes); }, Failure::Win32Error, messages::outOfMemory));
    EXPECT_LT(scope.largest(), 4096u);
}

TEST(BmpBounds, PixelsThatCannotFitInTheFileAreRefusedBeforeAllocating)
{
    // 16000 x 16000 is inside the bounds, but 54 bytes cannot hold its pixels.
    const Bytes bytes = claiming(16000, 16000);
    AllocationScope scope;
    EXPECT_TRUE(failsWith([&] { decodeBmp(bytes); }, Failure::ReadError, messages::streamRead));
    EXPECT_LT(scope.largest(), 4096u);
}

TEST(BmpBounds, TheCountSeesAPicturesAllocation)
{
    // The check on the two tests above: a real picture, large enough for the
    // huge-page allocation, is seen.
    const Bytes bytes = rle8({0, 1}, 2048, 1024).bytes();
    AllocationScope scope;
    const Picture p = decodeBmp(bytes);
    EXPECT_GE(scope.largest(), 2048u * 1024u * 4u);
    EXPECT_EQ(p.pixel(2047, 1023), grey);
}

TEST(BmpBounds, LargestAllowedSideDecodes)
{
    const Picture wide = decodeBmp(edited(BmpBuilder{}, [](auto& b) {
        b.width = Picture::maxSide;
        b.bitCount = 1;
        b.palette = {0x000000, 0xFFFFFF};
        b.pixels.assign((32767 + 31) / 32 * 4, 0xFF);
    }));
    EXPECT_EQ(wide.width(), 32767);
    EXPECT_EQ(wide.pixel(32766, 0), clWhite);
}

TEST(BmpBounds, LastRowMayLackItsPadding)
{
    const Bytes bytes = truncated(rgb24().bytes(), 2); // the top row's two padding bytes
    EXPECT_EQ(pixelsOf(decodeBmp(bytes)), rgb24Pixels);
}

// --- Every header variant reads the same picture. ---

class BmpHeaderVariant : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(BmpHeaderVariant, ReadsThePalettedPicture)
{
    // 12-byte headers store palette entries in 3 bytes, all others in 4.
    // Headers too short for the colours-used field have a full palette.
    const Picture p = decodeBmp(edited(pal8(), [](auto& b) {
        b.headerSize = GetParam();
        b.palette.resize(256, 0x123456);
    }));
    EXPECT_EQ(pixelsOf(p), rgb24Pixels);
}

TEST_P(BmpHeaderVariant, ReadsTheTrueColourPicture)
{
    const Picture p = decodeBmp(edited(rgb24(), [](auto& b) { b.headerSize = GetParam(); }));
    EXPECT_EQ(pixelsOf(p), rgb24Pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpHeaderVariant, ::testing::Values(12u, 16u, 20u, 24u, 36u, 40u, 52u, 56u, 64u, 108u, 124u));

TEST(BmpHeader, Os2ShortHeaderHasFullPalette)
{
    // A 16-byte OS/2 2.x header has no colours-used field: the palette is full.
    BmpBuilder b = pal8();
    b.headerSize = 16;
    b.palette.resize(256, 0x123456);
    b.palette[255] = 0x00FF00;
    b.pixels = {255, 0, 0, 0, 0, 255, 0, 0};
    const Picture p = decodeBmp(b.bytes());
    EXPECT_EQ(pixelsOf(p), (std::vector<TColor>{clBlue, clLime, clLime, clBlue}));
}

// --- Every bit depth, with colours worked out from the bytes. ---

struct DepthCase {
    const char* name;
    std::function<BmpBuilder()> build;
    std::vector<TColor> topRow; // the picture is one row high
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class BmpDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepth, ReadsEveryPixel)
{
    const Picture p = decodeBmp(GetParam().build().bytes());
    EXPECT_EQ(pixelsOf(p), GetParam().topRow);
}

BmpBuilder oneRow(std::int32_t width, std::uint16_t bitCount, Bytes pixels, std::vector<std::uint32_t> palette = {})
{
    BmpBuilder b;
    b.width = width;
    b.bitCount = bitCount;
    b.palette = std::move(palette);
    b.colorsUsed = static_cast<std::uint32_t>(b.palette.size());
    b.pixels = std::move(pixels);
    return b;
}

BmpBuilder withFields(BmpBuilder b, std::uint32_t compression, std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40)
{
    b.compression = compression;
    b.masks = std::move(masks);
    b.headerSize = headerSize;
    return b;
}

INSTANTIATE_TEST_SUITE_P(All, BmpDepth, ::testing::Values(
    // 10 pixels cross a byte boundary: 1010 0011 01.. .... -> white, black, ...
    DepthCase{"OneBit", [] { return oneRow(10, 1, {0xA3, 0x40, 0, 0}, {0x000000, 0xFFFFFF}); },
              {clWhite, clBlack, clWhite, clBlack, clBlack, clBlack, clWhite, clWhite, clBlack, clWhite}},
    // 5 pixels of 2 bits: 00 01 10 11 | 10
    DepthCase{"TwoBit", [] { return oneRow(5, 2, {0x1B, 0x80, 0, 0}, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}); },
              {clBlack, clRed, clLime, clBlue, clLime}},
    DepthCase{"FourBit", [] { return oneRow(3, 4, {0x21, 0x30, 0, 0}, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}); },
              {clLime, clRed, clBlue}},
    DepthCase{"EightBit", [] { return oneRow(3, 8, {3, 0, 2, 0}, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}); },
              {clBlue, clBlack, clLime}},
    // 5-5-5: white, full red, and blue 16 of 31 -> 16 * 255 / 31 rounded = 132.
    DepthCase{"SixteenBit555", [] { return oneRow(3, 16, {0xFF, 0x7F, 0x00, 0x7C, 0x10, 0x00, 0, 0}); },
              {clWhite, clRed, 0x840000}},
    // The top bit of a 5-5-5 pixel is unused.
    DepthCase{"SixteenBitTopBitIgnored", [] { return oneRow(1, 16, {0x00, 0x80, 0, 0}); }, {clBlack}},
    DepthCase{"TwentyFourBit", [] { return oneRow(2, 24, {0x12, 0x34, 0x56, 0xFE, 0xDC, 0xBA, 0, 0}); },
              {0x123456, 0xFEDCBA}},
    // The fourth byte is dropped, whatever it holds.
    DepthCase{"ThirtyTwoBit", [] { return oneRow(2, 32, {0x12, 0x34, 0x56, 0x78, 0xFE, 0xDC, 0xBA, 0x00}); },
              {0x123456, 0xFEDCBA}},
    // 5-6-5: white, full green, green 1 of 63 -> 255 / 63 rounded = 4.
    DepthCase{"Bitfields565", [] { return withFields(oneRow(3, 16, {0xFF, 0xFF, 0xE0, 0x07, 0x20, 0x00, 0, 0}), 3, {0xF800, 0x07E0, 0x001F}); },
              {clWhite, clLime, 0x000400}},
    // 4-4-4 in the low bits: red 15 -> 255, green 8 -> 136, blue 1 -> 17.
    DepthCase{"Bitfields444", [] { return withFields(oneRow(1, 16, {0x81, 0x0F, 0, 0}), 3, {0x0F00, 0x00F0, 0x000F}); },
              {0x1188FF}},
    // 10-10-10: channels wider than 8 bits; red 1023 -> 255, green 512 -> 128, blue 1 -> 0.
    DepthCase{"Bitfields101010", [] { return withFields(oneRow(1, 32, {0x01, 0x00, 0xF8, 0x3F}), 3, {0x3FF00000, 0x000FFC00, 0x000003FF}); },
              {0x0080FF}},
    // Masks in the other order swap the channels.
    DepthCase{"Bitfields32Swapped", [] { return withFields(oneRow(1, 32, {0x12, 0x34, 0x56, 0x78}), 3, {0x0000FF, 0x00FF00, 0xFF0000}); },
              {0x563412}},
    DepthCase{"Bitfields32InV4Header", [] { return withFields(oneRow(1, 32, {0x12, 0x34, 0x56, 0x78}), 3, {0xFF0000, 0x00FF00, 0x0000FF}, 108); },
              {0x123456}},
    DepthCase{"Bitfields565In52ByteHeader", [] { return withFields(oneRow(1, 16, {0x1F, 0x00, 0, 0}), 3, {0xF800, 0x07E0, 0x001F}, 52); },
              {0xFF0000}},
    // Alpha-bitfields: after a 40-byte header four masks follow; the alpha one
    // plays no part in the colour, even when it overlaps the others.
    DepthCase{"AlphaBitfields", [] { return withFields(oneRow(1, 32, {0x12, 0x34, 0x56, 0x78}), 6, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFFFF}); },
              {0x123456}},
    DepthCase{"AlphaBitfields16In56ByteHeader", [] { return withFields(oneRow(1, 16, {0x00, 0x7C, 0, 0}), 6, {0x7C00, 0x03E0, 0x001F, 0x8000}, 56); },
              {clRed}}
), [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDepth, WideTrueColourRowsToTheLastByte)
{
    // Rows wide enough for the reader's multi-pixel steps, every pixel its
    // own colour, and the file ending right after the last pixel.
    for (const std::uint16_t bits : {24, 32}) {
        for (const std::int32_t width : {5, 6, 7, 9, 10, 17}) {
            BmpBuilder b;
            b.width = width;
            b.height = 2;
            b.bitCount = bits;
            const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
            std::vector<TColor> expected(static_cast<std::size_t>(width) * 2);
            b.pixels.assign(stride * 2, 0);
            for (std::int32_t row = 0; row < 2; ++row) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const auto i = static_cast<std::uint8_t>(row * 64 + x);
                    std::uint8_t* p = b.pixels.data() + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * bits / 8;
                    p[0] = i;                                   // blue
                    p[1] = static_cast<std::uint8_t>(i ^ 0x55); // green
                    p[2] = static_cast<std::uint8_t>(i ^ 0xAA); // red
                    expected[static_cast<std::size_t>((1 - row) * width + x)] = rgb(p[2], p[1], p[0]);
                }
            }
            const Bytes padded = b.bytes();
            // A copy of exactly that size, so that a read past it is caught.
            const Bytes bytes(padded.begin(), padded.end() - static_cast<std::ptrdiff_t>(stride - static_cast<std::size_t>(width) * bits / 8));
            EXPECT_EQ(pixelsOf(decodeBmp(bytes)), expected) << bits << " bits, " << width << " wide";
        }
    }
}

// A channel of `bits` bits widened to 8 by the format's rule: the largest
// value becomes 255, the rest in proportion, rounded to the nearest.
std::uint32_t widened(std::uint32_t v, int bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

struct FieldsCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks; // red, green, blue
};

void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

class BmpFields : public ::testing::TestWithParam<FieldsCase> {};

// Every 16-bit value once (256 x 256 pixels), or every value of each 32-bit
// channel, at widths that leave each multi-pixel step a different rest,
// against the masks' meaning worked out pixel by pixel.
TEST_P(BmpFields, EveryValueAsTheMasksSay)
{
    const FieldsCase& c = GetParam();
    for (const std::int32_t width : {1, 3, 7, 8, 9, 17, 256}) {
        const std::int32_t height = 65536 / width / 4 + 1;
        const std::size_t bytesPerPixel = c.bitCount / 8u;
        const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
        BmpBuilder b;
        b.width = width;
        b.height = -height;
        b.bitCount = c.bitCount;
        b.compression = c.compression;
        b.masks = c.masks;
        b.pixels.assign(stride * static_cast<std::size_t>(height), 0);
        std::vector<TColor> expected;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const auto i = static_cast<std::uint32_t>(y * width + x);
                const std::uint32_t v = c.bitCount == 16 ? i & 0xFFFF : i * 0x01010101u ^ i << 16 ^ i >> 3;
                std::memcpy(b.pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytesPerPixel, &v, bytesPerPixel);
                std::uint32_t channel[3];
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::uint32_t m = c.masks[k];
                    const int shift = std::countr_zero(m);
                    channel[k] = widened((v & m) >> shift, std::popcount(m));
                }
                expected.push_back(rgb(static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                                       static_cast<std::uint8_t>(channel[2])));
            }
        }
        EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), expected) << width << " wide";
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, BmpFields, ::testing::Values(
    FieldsCase{"Default555", 16, 0, {0x7C00, 0x03E0, 0x001F}},
    FieldsCase{"Bitfields555", 16, 3, {0x7C00, 0x03E0, 0x001F}},
    FieldsCase{"Bitfields565", 16, 3, {0xF800, 0x07E0, 0x001F}},
    FieldsCase{"AlphaBitfields565", 16, 6, {0xF800, 0x07E0, 0x001F, 0x0000}},
    // Beside the common ones, a 16-bit layout only the general path reads.
    FieldsCase{"Bitfields655", 16, 3, {0xFC00, 0x03E0, 0x001F}},
    FieldsCase{"Default8888", 32, 0, {0xFF0000, 0x00FF00, 0x0000FF}},
    FieldsCase{"BitfieldsRgbx", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}},
    FieldsCase{"BitfieldsXbgr", 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}},
    FieldsCase{"BitfieldsGxrb", 32, 3, {0x0000FF00, 0xFF000000, 0x000000FF}},
    // Whole bytes but for one bit: the general path.
    FieldsCase{"Bitfields988", 32, 3, {0x1FF00000, 0x0000FF00, 0x000000FF}}
), [](const auto& info) { return std::string(info.param.name); });

// --- Rows, palettes and the pixel offset. ---

TEST(BmpRows, TopDownAndBottomUpGiveTheSamePicture)
{
    BmpBuilder topDown = rgb24();
    topDown.height = -2;
    topDown.pixels = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    EXPECT_EQ(pixelsOf(decodeBmp(topDown.bytes())), rgb24Pixels);
    EXPECT_EQ(pixelsOf(decodeBmp(rgb24().bytes())), rgb24Pixels);
}

TEST(BmpPalette, IndexPastAShortPaletteReadsBlack)
{
    // Two colours given for 8 bits per pixel; index 2 and 255 are past them.
    const Picture p = decodeBmp(oneRow(4, 8, {0, 1, 2, 255}, {0xFFFFFF, 0xFF0000}).bytes());
    EXPECT_EQ(pixelsOf(p), (std::vector<TColor>{clWhite, clRed, clBlack, clBlack}));
}

TEST(BmpPalette, MoreEntriesThanTheDepthNeedsAreSkippedByTheOffset)
{
    // 300 entries for a 1-bit picture: two are used, the pixels start after all.
    BmpBuilder b = oneRow(2, 1, {0x40, 0, 0, 0});
    b.palette.assign(300, 0x0000FF);
    b.palette[0] = 0xFFFFFF;
    b.colorsUsed = 300;
    EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), (std::vector<TColor>{clWhite, clBlue}));
}

TEST(BmpPalette, AbsurdColourCountStillReadsTheTableItNeeds)
{
    BmpBuilder b = pal8();
    b.palette.resize(256, 0);
    b.colorsUsed = 0xFFFFFFFF;
    EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), rgb24Pixels);
}

TEST(BmpPalette, TrueColourPixelsIgnoreAPalette)
{
    BmpBuilder b = rgb24();
    b.palette = {0x111111, 0x222222, 0x333333};
    b.colorsUsed = 3;
    EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), rgb24Pixels);
}

TEST(BmpOffset, PixelsAreReadWhereTheOffsetSays)
{
    BmpBuilder b = rgb24();
    b.gap = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11};
    EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), rgb24Pixels);

    // An offset before the usual place is honoured too: the pixels start 3
    // bytes early, so they are read shifted by one 24-bit pixel.
    BmpBuilder early = oneRow(1, 24, {0x56, 0x34, 0x12, 0});
    early.gap = {0x01, 0x02, 0x03};
    early.dataOffset = 54;
    EXPECT_EQ(pixelsOf(decodeBmp(early.bytes())), (std::vector<TColor>{0x010203}));
}

// --- RLE. ---

struct RleCase {
    const char* name;
    Bytes stream;
    std::pair<std::int32_t, std::int32_t> size;
    std::uint16_t bits; // 8 for RLE8, 4 for RLE4
    std::vector<TColor> expected; // top row first
};

void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

class BmpRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, DecodesTheStream)
{
    const RleCase& c = GetParam();
    const BmpBuilder b = c.bits == 8 ? rle8(c.stream, c.size.first, c.size.second)
                                     : rle4(c.stream, c.size.first, c.size.second);
    EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, BmpRle, ::testing::Values(
    RleCase{"Rle8RunsAbsoluteRunsDeltaAndSkippedPixels",
            {
                3, 1,             // bottom row: three red
                0, 0,             // end of line: the fourth pixel is skipped
                0, 3, 2, 3, 1, 0, // middle row: absolute green, blue, red, padded to a word
                0, 2, 0, 1,       // delta up one row: (3, middle) and (0..2, top) skipped
                1, 2,             // top row, x 3: green
                0, 1,             // end of bitmap
            },
            {4, 3}, 8,
            {
                grey, grey, grey, clLime,
                clLime, clBlue, clRed, grey,
                clRed, clRed, clRed, grey,
            }},
    RleCase{"Rle8EndOfBitmapLeavesTheRestInColourZero", {2, 3, 0, 1}, {4, 3}, 8,
            {
                grey, grey, grey, grey,
                grey, grey, grey, grey,
                clBlue, clBlue, grey, grey,
            }},
    RleCase{"Rle8RunsPastTheRowAreCutAndDoNotWrap", {6, 1, 0, 5, 2, 2, 2, 2, 2, 0, 0, 0, 3, 3, 0, 1}, {2, 2}, 8,
            {clBlue, clBlue, clRed, clRed}},
    // Whatever follows a move out of the picture cannot draw, so it is not read.
    RleCase{"Rle8DeltaPastTheTopEndsThePicture", {1, 1, 0, 2, 200, 200, 0xFF}, {2, 2}, 8,
            {grey, grey, clRed, grey}},
    RleCase{"Rle8LastEndOfLineMayStandForEndOfBitmap", {2, 1, 0, 0, 2, 2, 0, 0}, {2, 2}, 8,
            {clLime, clLime, clRed, clRed}},
    RleCase{"Rle8IndexPastThePaletteReadsBlack", {1, 9, 0, 3, 4, 200, 0, 0, 0, 1}, {4, 1}, 8,
            {clBlack, clBlack, clBlack, grey}},
    RleCase{"Rle8DeltaToTheRightWithinTheRow", {1, 1, 0, 2, 2, 0, 1, 3, 0, 1}, {4, 1}, 8,
            {clRed, grey, grey, clBlue}},
    // 5 pixels of 0x12 alternate 1, 2, 1, 2, 1; absolute 3 nibbles 3, 1, 2
    // take two bytes (already a word); 5 nibbles take three and a pad byte.
    RleCase{"Rle4AlternatingRunsAndAbsoluteNibbles",
            {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 5, 0x01, 0x23, 0x10, 0, 0, 1}, {5, 3}, 4,
            {
                grey, clRed, clLime, clBlue, clRed,
                clBlue, clRed, clLime, grey, grey,
                clRed, clLime, clRed, clLime, clRed,
            }},
    RleCase{"Rle4RunPastTheRowIsCut", {9, 0x31, 0, 1}, {3, 1}, 4, {clBlue, clRed, clBlue}},
    // Short runs well inside the row are stored four pixels at a time: what
    // such a store wrote past a run must give way to a delta's, an end of
    // line's and the end of bitmap's colour 0.
    RleCase{"Rle8ShortRunsBeforeADeltaAnEndOfLineAndTheEnd",
            {1, 1, 0, 2, 2, 0, 1, 3, 0, 0, 2, 2, 0, 1}, {8, 2}, 8,
            {
                clLime, clLime, grey, grey, grey, grey, grey, grey,
                clRed, grey, grey, clBlue, grey, grey, grey, grey,
            }},
    // One-pixel runs to the row's very end, the last ones too near it for a
    // four-pixel store; one more is past the row and dropped.
    RleCase{"Rle8OnePixelRunsToTheRowsEnd",
            {1, 1, 1, 2, 1, 3, 1, 1, 1, 2, 1, 3, 0, 0, 1, 3, 1, 2, 1, 3, 1, 1, 1, 2, 0, 1}, {5, 2}, 8,
            {
                clBlue, clLime, clBlue, clRed, clLime,
                clRed, clLime, clBlue, clRed, clLime,
            }},
    // Each run starts its alternation anew, the odd ones too.
    RleCase{"Rle4OddRunsRestartTheirAlternation",
            {1, 0x12, 3, 0x31, 4, 0x21, 0, 0, 0, 1}, {8, 1}, 4,
            {clRed, clBlue, clRed, clBlue, clLime, clRed, clLime, clRed}}
), [](const ::testing::TestParamInfo<RleCase>& info) { return info.param.name; });

// Every colour of a pseudo-random sequence; the same sequence twice gives the
// same picture.
std::uint8_t scrambled(std::size_t i, unsigned modulo)
{
    return static_cast<std::uint8_t>((i * 2654435761u >> 13) % modulo);
}

// A palette of 256 distinct colours (0x00RRGGBB), and the colour the reader
// gives for an entry.
std::vector<std::uint32_t> fullPalette()
{
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = i << 16 | (255 - i) << 8 | ((i * 37) & 0xFF);
    return palette;
}

TColor entryColour(std::uint32_t c)
{
    return rgb(static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c));
}

// An RLE file of encoded runs only, row by row, over `palette`: run i, in
// row y, is lengthOf(i, y) pixels (cut at the row's end) of the byte
// valueOf(i); and the picture it gives, top row first.
struct RunsFile {
    Bytes file;
    std::vector<TColor> expected;
};

RunsFile encodedRuns(std::uint16_t bits, std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& palette,
                     const std::function<std::int32_t(std::size_t, std::int32_t)>& lengthOf,
                     const std::function<std::uint8_t(std::size_t)>& valueOf)
{
    Bytes stream;
    std::vector<TColor> expected(static_cast<std::size_t>(width * height));
    std::size_t i = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++i) {
            const auto count = static_cast<std::uint8_t>(std::min(lengthOf(i, y), width - x));
            const std::uint8_t value = valueOf(i);
            stream.insert(stream.end(), {count, value});
            for (std::uint8_t k = 0; k < count; ++k, ++x) {
                // RLE4's runs alternate the byte's high half and its low half.
                const unsigned index = bits == 8 ? value : k % 2 ? value & 0x0F : value >> 4;
                expected[static_cast<std::size_t>((height - 1 - y) * width + x)] = entryColour(palette[index]);
            }
        }
        stream.insert(stream.end(), {0, 0});
    }
    stream.insert(stream.end(), {0, 1});
    BmpBuilder b = bits == 8 ? rle8(stream, width, height) : rle4(stream, width, height);
    b.palette.assign(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(palette.size(), 1u << bits)));
    b.colorsUsed = static_cast<std::uint32_t>(b.palette.size());
    return {b.bytes(), expected};
}

TEST(BmpRle, LongStreamsOfShortRunsAcrossTheReadersPieces)
{
    // 300 x 240 pixels in runs of 1 to 5 pixels, and rows of one-pixel and
    // of two-pixel runs only: some 60,000 runs, a stream longer than one
    // piece the reader takes at a time, with runs ending at every distance
    // from the row's end.
    for (const std::uint16_t bits : {8, 4}) {
        const RunsFile runs = encodedRuns(
            bits, 300, 240, rlePalette,
            [](std::size_t i, std::int32_t y) { return y % 3 == 0 ? 1 + scrambled(i, 5) : y % 3; },
            [bits](std::size_t i) {
                const std::uint8_t first = scrambled(i + 7, 4);
                return bits == 4 ? static_cast<std::uint8_t>(first << 4 | scrambled(i + 11, 4)) : first;
            });
        EXPECT_EQ(pixelsOf(decodeBmp(runs.file)), runs.expected) << "RLE" << bits;
    }
}

// Mostly the first 16 colours, as a maze has them, with one of the other
// 240 at every 23rd pixel, so that a run of sixteen pixels may hold one.
std::uint8_t mostlyLowIndex(std::size_t i, unsigned colours)
{
    return i % 23 == 5 ? scrambled(i, colours) : scrambled(i, std::min(colours, 16u));
}

TEST(BmpPalette, EveryEntryOfAFullPaletteInRowsOfEveryLength)
{
    const std::vector<std::uint32_t> palette = fullPalette();
    for (const std::uint16_t bits : {8, 4}) {
        const unsigned colours = 1u << bits;
        for (const std::int32_t width : {15, 16, 17, 31, 33, 70}) {
            const std::int32_t height = 3;
            BmpBuilder b = oneRow(width, bits, {}, std::vector<std::uint32_t>(palette.begin(), palette.begin() + colours));
            b.height = height;
            const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
            b.pixels.assign(stride * height, 0);
            std::vector<TColor> expected(static_cast<std::size_t>(width * height));
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const std::uint8_t index = mostlyLowIndex(static_cast<std::size_t>(y * width + x), colours);
                    std::uint8_t& byte = b.pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x * bits / 8)];
                    byte |= bits == 8 ? index : static_cast<std::uint8_t>(index << (x % 2 ? 0 : 4));
                    expected[static_cast<std::size_t>((height - 1 - y) * width + x)] = entryColour(palette[index]);
                }
            }
            EXPECT_EQ(pixelsOf(decodeBmp(b.bytes())), expected) << bits << " bits, " << width << " wide";
        }
    }
}

TEST(BmpRle, RowsOfOneAndTwoPixelRunsOverAFullPalette)
{
    // Each row all one-pixel or all two-pixel runs, long enough for several
    // steps of sixteen pixels, and ending at every distance from one.
    for (const std::uint16_t bits : {8, 4}) {
        for (const std::int32_t width : {47, 64, 70}) {
            const RunsFile runs = encodedRuns(
                bits, width, 4, fullPalette(), [](std::size_t, std::int32_t y) { return 1 + y % 2; },
                [](std::size_t i) { return mostlyLowIndex(i, 256); });
            EXPECT_EQ(pixelsOf(decodeBmp(runs.file)), runs.expected) << "RLE" << bits << ", " << width << " wide";
        }
    }
}

TEST(BmpRle, LargePictureFromATinyStreamIsAllColourZero)
{
    // The stream cannot bound the size, Picture's bounds do: this is allowed.
    const Picture p = decodeBmp(rle8({0, 1}, 1000, 1000).bytes());
    ASSERT_EQ(p.width(), 1000);
    EXPECT_EQ(p.pixel(0, 0), grey);
    EXPECT_EQ(p.pixel(999, 999), grey);
    EXPECT_EQ(p.pixel(500, 321), grey);
}

} // namespace
