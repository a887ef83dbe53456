#include "Headless.h"
#include "MazeCheck.h"
#include "PlayAlong.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using check::Warning;

// A maze drawn in characters, top row first: '#' black, 'S' lime, 'F' red,
// '.' white, 'g' a dark grey a paint program's smoothing would leave beside
// black, 's' a green just off lime, 'B' blue.
Picture draw(const std::vector<std::string>& rows)
{
    Picture p = Picture::bitmap(std::int32_t(rows.front().size()), std::int32_t(rows.size()), clWhite);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            TColor c = clWhite;
            switch (rows[y][x]) {
            case '#': c = clBlack; break;
            case 'S': c = clLime; break;
            case 'F': c = clRed; break;
            case 'g': c = 0x181818; break;
            case 's': c = 0x10F010; break;
            case 'B': c = 0xFF0000; break;
            default: break;
            }
            p.setPixel(std::int32_t(x), std::int32_t(y), c);
        }
    }
    return p;
}

// What a case is about; the pixel counts are left to the cases that need them.
struct Outcome {
    bool reachable;
    std::optional<std::int64_t> routeLength;
    std::optional<std::int32_t> narrowestGap;
    std::vector<Warning> warnings;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o)
    {
        os << (o.reachable ? "reachable" : "unreachable") << ", length ";
        o.routeLength ? os << *o.routeLength : os << "-";
        os << ", gap ";
        o.narrowestGap ? os << *o.narrowestGap : os << "-";
        os << ", warnings";
        for (const Warning w : o.warnings)
            os << ' ' << check::warningCode(w);
        return os;
    }
};

struct MazeCase {
    const char* name;
    std::vector<std::string> rows;
    Outcome expected;

    friend void PrintTo(const MazeCase& c, std::ostream* os) { *os << c.name; }
};

class MazeAnalysis : public testing::TestWithParam<MazeCase> {};

TEST_P(MazeAnalysis, FindsRouteGapAndWarnings)
{
    Picture maze = draw(GetParam().rows);
    const check::KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    EXPECT_EQ((Outcome{f.reachable, f.routeLength, f.narrowestGap, check::warningsFor(f)}), GetParam().expected);
}

const MazeCase mazeCases[] = {
    {"StraightCorridor",
     {"#SF######",
      "#S.....F#",
      "#########"},
     {true, 6, 1, {}}},
    // A wall drawn as a diagonal line of single pixels: the pointer slips
    // between two pixels that only touch at a corner, and the sweep of that
    // diagonal step reads neither.
    {"DiagonalLineOfPixelsLetsThrough",
     {"#SF#####",
      "#S..#..#",
      "#..#...#",
      "#.#...F#",
      "########"},
     {true, 5, 1, {}}},
    {"ClosedWallBetween",
     {"#SF#####",
      "#S.#..F#",
      "#..#...#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::Unreachable}}},
    // Unreachable inside, but both sides reach the picture's edge, and
    // outside nothing is wall while the button is held.
    {"OpenBorderBypass",
     {"#SF#####",
      ".S.#.F..",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::Unreachable, Warning::OutsideBypass}}},
    // The short way is one pixel wide; the way below it keeps three steps
    // from every wall along its whole length.
    {"WidestRouteIsNotTheShortest",
     {"###############",
      "#SSS.......FFF#",
      "#SSS#######FFF#",
      "#SSS.......FFF#",
      "#SSS.......FFF#",
      "#SSS.......FFF#",
      "#SSS.......FFF#",
      "#SSS.......FFF#",
      "###############"},
     {true, 8, 3, {}}},
    {"StartColourIsFinishColour",
     {"#SS#####",
      "#S....S#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::StartIsFinish, Warning::Unreachable}}},
    {"StartColourIsWallColour",
     {"##F#####",
      "#.....F#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::StartIsWall, Warning::Unreachable}}},
    {"FinishColourIsWallColour",
     {"#S######",
      "#S.....#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::FinishIsWall, Warning::Unreachable}}},
    {"NoFinishPixels",
     {"#SF#####",
      "#S.....#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::NoFinish, Warning::Unreachable}}},
    {"StartTouchesFinish",
     {"#SF####",
      "#.SF..#",
      "#######"},
     {true, 1, 1, {Warning::StartTouchesFinish}}},
    {"SmoothedEdgesAreFloor",
     {"#SF######",
      "#Ss...gF#",
      "#....g..#",
      "#########"},
     {true, 6, 1, {Warning::NearWall, Warning::NearStart}}},
    // All three key pixels blue: blue walls, lime start, red finish.
    {"EqualKeyPixelsGiveDefaults",
     {"BBBBBBBB",
      "BS..#.FB",
      "BBBBBBBB"},
     {true, 5, 1, {}}},
    // The finish key pixel lies outside a picture two pixels wide.
    {"TwoPixelsWide",
     {"#S",
      "S.",
      "##"},
     {false, std::nullopt, std::nullopt, {Warning::NoFinish, Warning::Unreachable}}},
};

INSTANTIATE_TEST_SUITE_P(Mazes, MazeAnalysis, testing::ValuesIn(mazeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MazeAnalysis, CountsKeyAndNearColoursOnThePictureAsPlayed)
{
    Picture maze = draw({"#SF######",
                         "#Ss...gF#",
                         "#g...g.F#",
                         "#########"});
    const check::KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    // The key pixels are wall once the game has painted them over.
    EXPECT_EQ(f.wallPixels, 9 + 2 + 2 + 9);
    EXPECT_EQ(f.startPixels, 1);
    EXPECT_EQ(f.finishPixels, 2);
    EXPECT_EQ(f.nearWallPixels, 3);
    EXPECT_EQ(f.nearStartPixels, 1);
    EXPECT_EQ(f.nearFinishPixels, 0);
    EXPECT_FALSE(f.keys.defaults);
    EXPECT_EQ(check::colorText(f.keys.finish), "#FF0000");
}

TEST(MazeAnalysis, DefaultsAreReportedOnlyWhenAllThreeSamplesAreEqual)
{
    Picture equal = draw({"BBB", "BSF"});
    Picture twoEqual = draw({"BBF", "BSF"});
    const check::KeyColors a = check::takeKeyColors(equal);
    const check::KeyColors b = check::takeKeyColors(twoEqual);
    EXPECT_TRUE(a.defaults);
    EXPECT_EQ(a.start, clLime);
    EXPECT_EQ(a.finish, clRed);
    EXPECT_FALSE(b.defaults);
    EXPECT_EQ(b.start, 0xFF0000u);
}

// The route the checker draws is one the game itself finishes on: played
// pixel by pixel from its start pixel, the game ends on yellow.

TEST(MazeAnalysis, TheGameFinishesAlongTheReportedRoute)
{
    const std::vector<std::string> rows = {
        "#SF###########",
        "#SS#.....#...#",
        "#SS#.###.#.#.#",
        "#...#..#...#.#",
        "###.#.####.#.#",
        "#...#.#FF#.#.#",
        "#.###.#FF..#.#",
        "#.....#######.",
        "##############",
    };
    Picture maze = draw(rows);
    const check::KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys, true);
    ASSERT_TRUE(f.reachable);
    ASSERT_EQ(f.route.size(), std::size_t(*f.routeLength) + 1);
    EXPECT_EQ(maze.pixel(f.route.front().first, f.route.front().second), clLime);
    EXPECT_EQ(maze.pixel(f.route.back().first, f.route.back().second), clRed);
    for (std::size_t i = 1; i < f.route.size(); ++i) {
        EXPECT_LE(std::abs(f.route[i].first - f.route[i - 1].first), 1);
        EXPECT_LE(std::abs(f.route[i].second - f.route[i - 1].second), 1);
    }

    HeadlessGame game(draw(rows));
    playAlong(game, f.route);
    EXPECT_EQ(game.status.background, clYellow);
    EXPECT_FALSE(game.timer.on);
}

TEST(MazeAnalysis, RouteColourIsFarFromEveryKeyColour)
{
    const check::KeyColors keySets[] = {
        {clBlack, clLime, clRed, false},
        {0xFF00FF, 0xFFFF00, 0x0080FF, false}, // the first three choices taken
        {0xF010F0, 0xF0F010, 0x1080F0, false}, // and colours close to them
    };
    for (const auto& keys : keySets) {
        const TColor c = check::routeColor(keys);
        EXPECT_GT(check::maxChannelDistance(c, keys.wall), check::nearColorDistance);
        EXPECT_GT(check::maxChannelDistance(c, keys.start), check::nearColorDistance);
        EXPECT_GT(check::maxChannelDistance(c, keys.finish), check::nearColorDistance);
    }
}

TEST(MazeAnalysis, EmptyPictureHasNothingToPlay)
{
    Picture empty;
    const check::KeyColors keys = check::takeKeyColors(empty);
    const check::MazeFacts f = check::checkMaze(empty, keys);
    EXPECT_FALSE(f.reachable);
    EXPECT_EQ(check::warningsFor(f), (std::vector<Warning>{Warning::NoStart, Warning::NoFinish, Warning::Unreachable}));
}

} // namespace
