// The window's numbers and rules as every platform takes them: the size Open
// gives the window for a picture, keeping it on the screen, laying out the
// aligned children, the Tab cycle, the keys the window acts on, and the picture coordinates a pointer
// position becomes.

#include "app/FormLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

// A work area of 1024 x 738 at (0, 30), as under a taskbar along the top.
constexpr form::Rect area{0, 30, 1024, 738};
constexpr form::Size frame{form::frameWidth, form::frameHeight};

struct ScreenCase {
    const char* name;
    form::Size client;    // asked for
    form::Point topLeft;  // the outer corner now
    form::Size within;    // the client size on the area
    form::Point place;    // the outer corner on the area
};

class OnTheScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(OnTheScreen, SizeThenPlace)
{
    const ScreenCase& c = GetParam();
    const form::Size within = form::clientWithin(area, c.client, frame);
    const form::Point place =
        form::placeWithin(area, c.topLeft, {within.width + frame.width, within.height + frame.height});
    EXPECT_EQ(within, c.within);
    EXPECT_EQ(place, c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OnTheScreen,
    testing::Values(ScreenCase{"fitsWhereItIs", {320, 225}, {154, 131}, {320, 225}, {154, 131}},
                    ScreenCase{"pastTheRightEdgeMovesLeft", {320, 225}, {900, 131}, {320, 225}, {698, 131}},
                    ScreenCase{"pastTheBottomMovesUp", {320, 225}, {154, 700}, {320, 225}, {154, 518}},
                    ScreenCase{"exactlyTheArea", {1018, 713}, {0, 30}, {1018, 713}, {0, 30}},
                    ScreenCase{"largerThanTheAreaFillsIt", {4000, 3000}, {154, 131}, {1018, 713}, {0, 30}},
                    ScreenCase{"aboveAndLeftOfTheArea", {320, 225}, {-50, 0}, {320, 225}, {0, 30}}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(OnTheScreen, AnAreaSmallerThanTheFrameLeavesNoClient)
{
    EXPECT_EQ(form::clientWithin({0, 0, 4, 10}, {320, 225}, frame), (form::Size{0, 0}));
    EXPECT_EQ(form::clientWithin({0, 0, 1024, 738}, {-5, 225}, frame), (form::Size{0, 225}));
}

TEST(AlignedChildren, StripsStackFromTheTopAndTheClientChildTakesTheRest)
{
    const std::vector<form::AlignedChild> children{{false, 25}, {true, 999}, {false, 10}};
    EXPECT_EQ(form::alignChildren({320, 225}, children),
              (std::vector<form::Rect>{{0, 0, 320, 25}, {0, 35, 320, 190}, {0, 25, 320, 10}}));
    // Strips taller than the client area leave the client child nothing.
    EXPECT_EQ(form::alignChildren({320, 20}, children),
              (std::vector<form::Rect>{{0, 0, 320, 25}, {0, 35, 320, 0}, {0, 25, 320, 10}}));
    EXPECT_TRUE(form::alignChildren({320, 225}, {}).empty());
}

TEST(TabCycle, PathsInDictionaryOrderEqualOnesAsGiven)
{
    // Button1..3 in the strip (the strip is the form's first stop), made
    // out of order, and one more made later with Button2's order.
    const std::vector<std::vector<int>> paths{{0, 2}, {0, 0}, {0, 1}, {0, 1}, {1}};
    EXPECT_EQ(form::tabCycle(paths), (std::vector<std::size_t>{1, 2, 3, 0, 4}));
    EXPECT_TRUE(form::tabCycle({}).empty());
}

struct TabCase {
    std::optional<std::size_t> at;
    bool backwards;
    std::size_t next;
};

class TabStops : public testing::TestWithParam<TabCase> {};

TEST_P(TabStops, WrapBothWays)
{
    const TabCase& c = GetParam();
    EXPECT_EQ(form::nextTabStop(3, c.at, c.backwards), c.next);
}

INSTANTIATE_TEST_SUITE_P(ThreeButtons, TabStops,
                         testing::Values(TabCase{0, false, 1}, TabCase{2, false, 0}, TabCase{0, true, 2},
                                         TabCase{2, true, 1}, TabCase{std::nullopt, false, 0},
                                         TabCase{std::nullopt, true, 2}, TabCase{7, false, 0}));

struct KeyCase {
    const char* name;
    form::Key key;
    bool shift, ctrlOrAlt;
    form::KeyAction action;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, WhatEachDoesInTheWindow)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(form::keyAction(c.key, c.shift, c.ctrlOrAlt), c.action);
}

using form::Key;
using form::KeyAction;

INSTANTIATE_TEST_SUITE_P(
    Window, Keys,
    testing::Values(KeyCase{"Tab", Key::tab, false, false, KeyAction::nextStop},
                    KeyCase{"ShiftTab", Key::tab, true, false, KeyAction::previousStop},
                    KeyCase{"CtrlTab", Key::tab, false, true, KeyAction::none},
                    KeyCase{"CtrlShiftTab", Key::tab, true, true, KeyAction::none},
                    KeyCase{"Enter", Key::enter, false, false, KeyAction::pressFocused},
                    KeyCase{"ShiftEnter", Key::enter, true, false, KeyAction::pressFocused},
                    KeyCase{"CtrlEnter", Key::enter, false, true, KeyAction::none},
                    KeyCase{"Other", Key::other, false, false, KeyAction::none},
                    KeyCase{"ShiftOther", Key::other, true, false, KeyAction::none}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
