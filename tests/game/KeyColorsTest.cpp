/*
 * Checks how readKeyColors takes the wall, start and finish colours from the first three pixels of
 * a picture's top row, stores them in the game state and paints those pixels over in the wall
 * colour. The parameterised test builds a small picture per case, then compares the state, the
 * returned value and the top row afterwards. The edge tests cover an empty picture, pictures that
 * hold no bitmap, and a file loaded twice. The repeat test goes through a temporary file, so it
 * needs a writable temp directory.
 */
#include "tests/support/BmpFile.h"
#include "game/Errors.h"
#include "game/KeyColors.h"
#include "game/loader/PictureLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

struct KeyCase {
    const char* name;
    std::int32_t width;
    std::vector<TColor> samples; // pixels (0,0), (1,0), (2,0) as far as the picture reaches
    GameState expected;
    bool defaults; // the lime and red defaults came in
    // The top row over its full width, so it needs exactly as many entries as the picture is wide.
    std::vector<TColor> rowAfter;
};

class KeyColors : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyColors, ReadHideAndDefault)
{
    const KeyCase& c = GetParam();
    Picture p = Picture::bitmap(c.width, 4, clWhite);
    for (std::size_t x = 0; x < c.samples.size(); ++x)
        p.setPixel(static_cast<std::int32_t>(x), 0, c.samples[x]);
    // The game state other than the key colours is not the loader's business.
    GameState state{.Tenths = 7, .LastX = 11, .LastY = 12};

    // The leading :: is needed because the fixture above has the same name and hides the global
    // type.
    const ::KeyColors found = readKeyColors(state, p);

    // Cases list only the key colours. The other fields are filled in with the values seeded
    // above, so comparing whole states also shows that they were left alone.
    GameState expected = c.expected;
    expected.Tenths = 7;
    expected.LastX = 11;
    expected.LastY = 12;
    EXPECT_EQ(state, expected);
    EXPECT_EQ(found, (::KeyColors{expected.WallColor, expected.StartColor, expected.FinishColor, c.defaults}));
    std::vector<TColor> row;
    for (std::int32_t x = 0; x < c.width; ++x)
        row.push_back(p.pixel(x, 0));
    EXPECT_EQ(row, c.rowAfter);
}

// The defaults need all three samples equal: blue, blue, white keeps its two blues. The painted
// pixels take the colour at (0,0), so white, blue, blue ends as three whites. A sample past the
// right edge is clInvalid; black and lime on a two-wide picture leave only the finish invalid.
INSTANTIATE_TEST_SUITE_P(
    Samples, KeyColors,
    testing::Values(
        KeyCase{"BlackGreenRed", 5, {clBlack, clLime, clRed},
                {.WallColor = clBlack, .StartColor = clLime, .FinishColor = clRed}, false,
                {clBlack, clBlack, clBlack, clWhite, clWhite}},
        KeyCase{"AllBlueTakesTheDefaults", 4, {clBlue, clBlue, clBlue},
                {.WallColor = clBlue, .StartColor = clLime, .FinishColor = clRed}, true, {clBlue, clBlue, clBlue, clWhite}},
        KeyCase{"BlueBlueWhiteNoDefault", 3, {clBlue, clBlue, clWhite},
                {.WallColor = clBlue, .StartColor = clBlue, .FinishColor = clWhite}, false, {clBlue, clBlue, clBlue}},
        KeyCase{"WhiteBlueBlueNoDefault", 3, {clWhite, clBlue, clBlue},
                {.WallColor = clWhite, .StartColor = clBlue, .FinishColor = clBlue}, false, {clWhite, clWhite, clWhite}},
        KeyCase{"TwoWideFinishIsOutside", 2, {clBlack, clLime},
                {.WallColor = clBlack, .StartColor = clLime, .FinishColor = clInvalid}, false, {clBlack, clBlack}},
        KeyCase{"OneWideStartAndFinishOutside", 1, {clBlack},
                {.WallColor = clBlack, .StartColor = clInvalid, .FinishColor = clInvalid}, false, {clBlack}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(KeyColorsEdge, EmptyPictureReadsWithoutFailing)
{
    Picture p;
    GameState state;
    const ::KeyColors found = readKeyColors(state, p);
    // All three reads are outside: equal, so the defaults apply.
    EXPECT_TRUE(found.defaults);
    EXPECT_EQ(state, (GameState{.WallColor = clInvalid, .StartColor = clLime, .FinishColor = clRed}));
}

TEST(KeyColorsEdge, PictureWithoutPixelsFailsAndKeepsTheColours)
{
    // Three different values, so that a colour overwritten or swapped before the exception shows
    // in the comparison below.
    const GameState before{.WallColor = 1, .StartColor = 2, .FinishColor = 3};
    for (const bool icon : {true, false}) {
        Picture p = icon ? Picture::icon(16, 16, {}) : Picture::metafile(100, 50);
        GameState state = before;
        try {
            readKeyColors(state, p);
            // Records the failure without leaving the loop, so the other kind of picture is still
            // tried.
            ADD_FAILURE() << "no failure";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.message(), "Can only modify an image if it contains a bitmap");
        }
        EXPECT_EQ(state, before);
    }
}

// The key pixels are painted over in memory only: the file keeps them, so a
// second Open of the same file finds the same colours.
TEST(KeyColorsEdge, SameFileOpenedTwiceGivesTheSameColours)
{
    Picture maze = Picture::bitmap(8, 4, clWhite);
    maze.setPixel(0, 0, clBlack);
    maze.setPixel(1, 0, clLime);
    maze.setPixel(2, 0, clRed);
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("trulimek-twice-" + std::to_string(::getpid()) + ".bmp");
    writeFile(path.string(), bmpBytes(maze));

    GameState first;
    Picture once = loadPictureFromFile(path.string());
    readKeyColors(first, once);
    GameState second;
    Picture twice = loadPictureFromFile(path.string());
    readKeyColors(second, twice);
    std::filesystem::remove(path);

    EXPECT_EQ(first, (GameState{.WallColor = clBlack, .StartColor = clLime, .FinishColor = clRed}));
    EXPECT_EQ(second, first);
}

} // namespace
