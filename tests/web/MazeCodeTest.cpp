// The address's maze code (web/src/MazeCode.h): a picture back pixel for
// pixel, and every code the page did not write refused before a picture of
// its stated size is made.

#include "web/src/MazeCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pixelsOf(const Picture& p)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(p.bits());
    return Bytes(bytes, bytes + std::size_t(p.width()) * std::size_t(p.height()) * 4);
}

TEST(MazeCode, ThreeKeyPixelsAreOneRunEach)
{
    Picture p = Picture::bitmap(3, 1);
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    EXPECT_EQ(mazecode::encode(p), (Bytes{1, 3, 1, 3, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 1, 1, 1, 2, 1}));
}

TEST(MazeCode, GivesBackEveryPixel)
{
    // Runs across rows, a run longer than one LEB128 byte, colours off the
    // key colours by one.
    Picture p = Picture::bitmap(300, 7, clWhite);
    for (std::int32_t x = 0; x < 300; ++x)
        p.setPixel(x, 3, x % 3 == 0 ? rgb(1, 2, 3) : clBlack);
    p.setPixel(299, 5, rgb(0, 254, 0));
    p.setPixel(0, 6, rgb(0, 254, 0));
    const Picture back = mazecode::decode(mazecode::encode(p));
    ASSERT_EQ(back.width(), 300);
    ASSERT_EQ(back.height(), 7);
    EXPECT_EQ(pixelsOf(back), pixelsOf(p));
}

TEST(MazeCode, APaletteHoldsAtMostMaxColors)
{
    Picture p = Picture::bitmap(std::int32_t(mazecode::maxColors), 2);
    for (std::int32_t x = 0; x < p.width(); ++x)
        p.setPixel(x, 0, TColor(x));
    EXPECT_EQ(pixelsOf(mazecode::decode(mazecode::encode(p))), pixelsOf(p));
    p.setPixel(0, 1, 0xABCDEF);
    try {
        mazecode::encode(p);
        FAIL() << "encoded " << mazecode::maxColors + 1 << " colours";
    } catch (const mazecode::DamagedCode& e) {
        EXPECT_STREQ(e.what(), mazecode::messages::tooManyColors);
    }
}

TEST(MazeCode, RefusesEveryCodeThePageDidNotWrite)
{
    // A 2 x 1 picture of one colour, then the same with one fault each.
    const Bytes whole{1, 2, 1, 1, 9, 9, 9, 0, 2};
    ASSERT_EQ(mazecode::decode(whole).width(), 2);
    const struct {
        const char* fault;
        Bytes code;
    } cases[] = {
        {"empty", {}},
        {"another version", {2, 2, 1, 1, 9, 9, 9, 0, 2}},
        {"no width", {1, 0, 1, 1, 9, 9, 9, 0, 0}},
        {"no height", {1, 2, 0, 1, 9, 9, 9, 0, 0}},
        {"a side beyond the picture's", {1, 0x80, 0x80, 0x02, 1, 1, 9, 9, 9, 0, 1}},
        // 4097 x 4097: a few bytes that would ask for 64 MiB.
        {"more pixels than a code gives", {1, 0x81, 0x20, 0x81, 0x20, 1, 9, 9, 9, 0, 0x81, 0x80, 0x80, 0x08}},
        {"no palette", {1, 2, 1, 0, 0, 2}},
        {"a palette beyond its largest", {1, 2, 1, 0x81, 0x20, 9, 9, 9}},
        {"the palette cut short", {1, 2, 1, 1, 9, 9}},
        {"an index past the palette", {1, 2, 1, 1, 9, 9, 9, 1, 2}},
        {"a run of no pixels", {1, 2, 1, 1, 9, 9, 9, 0, 0, 0, 2}},
        {"a run past the picture", {1, 2, 1, 1, 9, 9, 9, 0, 3}},
        {"runs short of the picture", {1, 2, 1, 1, 9, 9, 9, 0, 1}},
        {"a byte after the last run", {1, 2, 1, 1, 9, 9, 9, 0, 2, 0}},
        {"a number that never ends", {1, 0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            mazecode::decode(c.code);
            ADD_FAILURE() << "decoded";
        } catch (const mazecode::DamagedCode& e) {
            EXPECT_STREQ(e.what(), mazecode::messages::damaged);
        }
    }
}

} // namespace
