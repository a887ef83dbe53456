// The window's numbers as every platform takes them: the size Open gives the
// window for a picture, and the picture coordinates a pointer position
// becomes.

#include "app/FormLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

struct SizeCase {
    const char* name;
    form::Size picture;
    form::Size outer;  // what Open sets
    form::Size client; // what that outer size asks for
    form::Size shown;  // before the screen limits it
};

class OpenSizing : public testing::TestWithParam<SizeCase> {};

TEST_P(OpenSizing, OuterSizeClientAndShown)
{
    const SizeCase& c = GetParam();
    const form::Size outer = form::outerSizeFor(c.picture.width, c.picture.height);
    EXPECT_EQ(outer, c.outer);
    EXPECT_EQ(form::clientSizeFor(outer), c.client);
    EXPECT_EQ(form::shownClientSize(form::clientSizeFor(outer)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OpenSizing,
    testing::Values(SizeCase{"maze_320x200", {320, 200}, {326, 250}, {320, 225}, {320, 225}},
                    SizeCase{"buttonRowExactly", {241, 10}, {247, 60}, {241, 35}, {241, 35}},
                    SizeCase{"narrowerThanTheButtons", {40, 20}, {46, 70}, {40, 45}, {241, 45}},
                    SizeCase{"empty", {0, 0}, {6, 50}, {0, 25}, {241, 25}},
                    // Far beyond any picture the loader makes: the sums stop
                    // at the largest value rather than wrap.
                    SizeCase{"saturates", {largest, largest}, {largest, largest}, {largest - 6, largest - 25},
                             {largest - 6, largest - 25}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(OpenSizing, ANegativeClientIsNone)
{
    EXPECT_EQ(form::clientSizeFor({3, 10}), (form::Size{0, 0}));
}

struct CoordinateCase {
    double logical;
    int reported;
};

class PointerCoordinates : public testing::TestWithParam<CoordinateCase> {};

// Floored, then cut to 16 bits as the platform's message word wraps.
TEST_P(PointerCoordinates, FlooredThenSixteenBits)
{
    EXPECT_EQ(form::pointerCoordinate(GetParam().logical), GetParam().reported) << GetParam().logical;
}

INSTANTIATE_TEST_SUITE_P(Positions, PointerCoordinates,
                         testing::Values(CoordinateCase{12.0, 12}, CoordinateCase{12.5, 12},
                                         CoordinateCase{-0.5, -1}, CoordinateCase{32767.0, 32767},
                                         CoordinateCase{32768.0, -32768}, CoordinateCase{-32769.0, 32767},
                                         CoordinateCase{65541.0, 5}, CoordinateCase{1e300, -1},
                                         CoordinateCase{std::nan(""), 0}));

} // namespace
