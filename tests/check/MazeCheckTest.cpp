#include "game/Headless.h"
#include "PlainCheck.h"
#include "PlayAlong.h"
#include "check/MazeCheck.h"
#include "check/Report.h"
#include "check/Route.h"
#include "check/Warnings.h"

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
// black, 's' a green just off lime, 'B' blue, 'b' navy, 'y' yellow, 'n' and
// 'm' the next green and red down from lime and red, as a palette slip gives.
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
            case 'g': c = rgb(0x18, 0x18, 0x18); break;
            case 's': c = rgb(0x10, 0xF0, 0x10); break;
            case 'B': c = clBlue; break;
            case 'b': c = rgb(0, 0, 0x80); break;
            case 'y': c = clYellow; break;
            case 'n': c = rgb(0, 0xFE, 0); break;
            case 'm': c = rgb(0xFE, 0, 0); break;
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
    const KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    EXPECT_EQ((Outcome{f.reachable, f.routeLength, f.narrowestGap, check::warningsFor(f)}), GetParam().expected);
}

// 40 x 20, all wall but a pocket of floor round a start.
std::vector<std::string> lowPictureMostlyWall()
{
    std::vector<std::string> rows(20, std::string(40, '#'));
    rows[0].replace(1, 2, "SF");
    rows[1].replace(1, 6, "S.....");
    rows[2].replace(1, 6, "......");
    return rows;
}

const MazeCase mazeCases[] = {
    {"StraightCorridor",
     {"#SF######",
      "#S.....F#",
      "#########"},
     {true, 6, 1, {}}},
    // A wall drawn as a diagonal line of single pixels: the pointer slips
    // between two pixels that only touch at a corner, and the sweep of that
    // diagonal step reads neither. It is the only way through.
    {"DiagonalLineOfPixelsLetsThrough",
     {"#SF#####",
      "#S..#..#",
      "#..#...#",
      "#.#...F#",
      "########"},
     {true, 5, 1, {Warning::OnlyThroughCorners}}},
    // Two wall pixels touching at a corner in open floor: the way round is
    // open, so the squeeze between them lets nothing through.
    {"CornerTouchInOpenFloorIsHarmless",
     {"#SF#######",
      "#S.......#",
      "#...#....#",
      "#....#..F#",
      "#........#",
      "##########"},
     {true, 7, 1, {}}},
    // The closed wall has a corner leak into the finish's side, and the long
    // way round is open too.
    {"CornerLeakBesideAnOpenWay",
     {"#SF#########",
      "#S...#.....#",
      "#...#......#",
      "#..#....F..#",
      "#.########.#",
      "#..........#",
      "############"},
     {true, 7, 1, {Warning::CornerLeak}}},
    // A leak that the start reaches but that leads nowhere still lets the
    // pointer through a wall.
    {"CornerLeakIntoAPocket",
     {"#SF#########",
      "#S..#..#...#",
      "#..#...#...#",
      "#.#....#..F#",
      "############"},
     {false, std::nullopt, std::nullopt, {Warning::Unreachable, Warning::CornerLeak}}},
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
    // All three equal ask for a lime start and red finish; drawn in blue
    // and yellow, they are not there.
    {"EqualKeyPixelsWithoutLimeAndRed",
     {"########",
      "#b....y#",
      "########"},
     {false, std::nullopt, std::nullopt,
      {Warning::UnsetKeyPixels, Warning::NoStart, Warning::NoFinish, Warning::Unreachable}}},
    // The floor's colour taken for the start.
    {"FloorTakenForTheStart",
     {"#.F.....",
      "........",
      "........",
      "......F.",
      "........"},
     {true, 1, 4, {Warning::UnsetKeyPixels, Warning::StartTouchesFinish, Warning::OutsideBypass}}},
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
    // The start drawn one step off the key pixel's green: named as such, not
    // as a lossy save or a missing start.
    {"StartPaintedJustOffItsKey",
     {"#SF#####",
      "#nn#...#",
      "#n...F.#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::StartPaintedNear, Warning::Unreachable}}},
    {"FinishPaintedJustOffItsKey",
     {"#SF#####",
      "#S....m#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::FinishPaintedNear, Warning::Unreachable}}},
    // Two greens off the key: no one colour was painted, so no start at all.
    {"MixedNearStartIsNoStart",
     {"#SF#####",
      "#ns....#",
      "#....F.#",
      "########"},
     {false, std::nullopt, std::nullopt, {Warning::NoStart, Warning::Unreachable, Warning::NearStart}}},
    // All three key pixels blue: blue walls, lime start, red finish.
    {"EqualKeyPixelsGiveDefaults",
     {"BBBBBBBB",
      "BS..#.FB",
      "BBBBBBBB"},
     {true, 5, 1, {}}},
    // Exactly half the pixels start, the key pixel's own painted over: the
    // start was drawn, not taken from the background.
    {"HalfThePixelsStart",
     {"#SF.....",
      "SSSSSS..",
      "SSSSSS.F"},
     {true, 2, 3, {Warning::OutsideBypass}}},
    // Mostly wall and no finish, but lower than the background's smallest
    // size: a small drawing, not an unset key.
    {"LowPictureMostlyWall", lowPictureMostlyWall(),
     {false, std::nullopt, std::nullopt, {Warning::NoFinish, Warning::Unreachable}}},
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
    const KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    // The key pixels are wall once the game has painted them over.
    EXPECT_EQ(f.wallPixels, 9 + 2 + 2 + 9);
    EXPECT_EQ(f.startPixels, 1);
    EXPECT_EQ(f.finishPixels, 2);
    EXPECT_EQ(f.nearWall.count, 3);
    EXPECT_EQ(f.nearStart.count, 1);
    EXPECT_EQ(f.nearFinish.count, 0);
    EXPECT_FALSE(f.keys.defaults);
    EXPECT_EQ(check::colorText(f.keys.finish), "#FF0000");
}

TEST(MazeAnalysis, DefaultsAreReportedOnlyWhenAllThreeSamplesAreEqual)
{
    Picture equal = draw({"BBB", "BSF"});
    Picture twoEqual = draw({"BBF", "BSF"});
    const KeyColors a = check::takeKeyColors(equal);
    const KeyColors b = check::takeKeyColors(twoEqual);
    EXPECT_TRUE(a.defaults);
    EXPECT_EQ(a.start, clLime);
    EXPECT_EQ(a.finish, clRed);
    EXPECT_FALSE(b.defaults);
    EXPECT_EQ(b.start, clBlue);
}

// Warnings about pixels say where they are: the first three in reading
// order and how many more.
TEST(MazeAnalysis, WarningsNameTheirPlaces)
{
    const struct {
        std::vector<std::string> rows;
        Warning warning;
        std::string text;
    } cases[] = {
        {{"#SF#######",
          "#S..g...g#",
          "#g.....gF#",
          "#....g...#",
          "##########"},
         Warning::NearWall,
         "5 pixels close to the wall colour #000000 but not equal to it, at (4, 1), (8, 1), (1, 2) and 2 more: the "
         "game treats them as floor (anti-aliased or blurred walls?)"},
        {{"#SF####",
          "#sS...#",
          "#.....#",
          "#######"},
         Warning::NearStart, "1 pixel close to the start colour #00FF00 but not equal to it, at (1, 1): it is not start"},
        {{"#SF####",
          "#ssS..#",
          "#.....#",
          "#######"},
         Warning::NearStart,
         "2 pixels close to the start colour #00FF00 but not equal to it, at (1, 1), (2, 1): they are not start"},
        {{"#SF####",
          "#S.g.F#",
          "#######"},
         Warning::NearWall,
         "1 pixel close to the wall colour #000000 but not equal to it, at (3, 1): the game treats it as floor "
         "(anti-aliased or blurred walls?)"},
        {{"#SF####",
          "#nn...#",
          "#....F#",
          "#######"},
         Warning::StartPaintedNear,
         "the start is painted #00FE00, the key pixel is #00FF00: 2 pixels at (1, 1), (2, 1) are floor to the game, "
         "which takes only the exact colour; paint the start in #00FF00, or the key pixel in #00FE00"},
        {{"#SF####",
          "#S...m#",
          "#######"},
         Warning::FinishPaintedNear,
         "the finish is painted #FE0000, the key pixel is #FF0000: 1 pixel at (5, 1) is floor to the game, which "
         "takes only the exact colour; paint the finish in #FF0000, or the key pixel in #FE0000"},
        {{"#SF####",
          "#.SF..#",
          "#######"},
         Warning::StartTouchesFinish,
         "1 pixel of the start touches finish pixels, at (2, 1): leaving the start straight onto the finish does "
         "not finish"},
        {{"#SF####",
          "#.SF..#",
          "#.SF..#",
          "#######"},
         Warning::StartTouchesFinish,
         "2 pixels of the start touch finish pixels, at (2, 1), (2, 2): leaving the start straight onto the finish "
         "does not finish"},
        {{"#SF#####",
          ".S.#.F..",
          "#.######"},
         Warning::OutsideBypass,
         "the finish can be reached around the outside of the picture (outside is never wall while a button is "
         "held) through 3 pixels of open border at (0, 1), (7, 1), (1, 2): close the wall border"},
        {{"#SF#####",
          "#S..#..#",
          "#..#...#",
          "#.#...F#",
          "########"},
         Warning::OnlyThroughCorners,
         "the finish can be reached only through 2 corner squeezes at (3, 1), (2, 2), where the pointer slips "
         "diagonally between two wall pixels that touch only at a corner (the pixel named is the upper end of that "
         "diagonal step): close them by making the walls touch along a side (a diagonal wall two pixels thick)"},
    };
    for (const auto& c : cases) {
        Picture maze = draw(c.rows);
        const KeyColors keys = check::takeKeyColors(maze);
        const check::MazeFacts f = check::checkMaze(maze, keys);
        const std::vector<Warning> warnings = check::warningsFor(f);
        ASSERT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end()) << c.rows[1];
        EXPECT_EQ(check::warningText(c.warning, f), c.text);
    }
}

// White walls on a white background: the top row was left as it was, so
// the key pixels read white, white, white, and the lime start and red finish
// drawn on the black lines are walled in by "wall".
// A wall drawn with smoothing at a half-pixel offset: a core of the key
// colour with two columns of a grey far from it on either side. The greys
// are floor to the game, so the route runs through them; the checker names
// them, and no other colour beside the wall.
TEST(MazeAnalysis, FindsSmoothedEdgesOfAnyShade)
{
    const TColor core = rgb(0x14, 0x14, 0x14);
    const TColor grey = rgb(0x6E, 0x6E, 0x6E);
    Picture maze = Picture::bitmap(12, 7, clWhite);
    for (std::int32_t y = 1; y < 5; ++y)
        for (std::int32_t x = 3; x < 9; ++x)
            maze.setPixel(x, y, x == 5 || x == 6 ? core : grey);
    maze.setPixel(0, 0, core);
    maze.setPixel(1, 0, clLime);
    maze.setPixel(2, 0, clRed);
    maze.setPixel(1, 3, clLime);
    maze.setPixel(10, 3, clRed);
    // A navy and a yellow pixel beside the wall lie between black and white
    // channel by channel, but are no shade of grey: not a smoothed edge.
    maze.setPixel(5, 5, rgb(0, 0, 0x80));
    maze.setPixel(6, 5, clYellow);
    const KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    EXPECT_TRUE(f.reachable);
    EXPECT_TRUE(f.nearWall.empty());
    EXPECT_EQ(check::warningsFor(f), (std::vector<Warning>{Warning::OutsideBypass, Warning::SmoothedEdge}));
    EXPECT_EQ(f.smoothedEdges.count, 4 * 4);
    EXPECT_EQ(check::warningText(Warning::SmoothedEdge, f),
              "16 pixels between the wall colour #141414 and the floor beside it, at (3, 1), (4, 1), (7, 1) and 13 "
              "more: a smoothed edge, which the game treats as floor; draw the walls with smoothing and "
              "anti-aliasing off");
    const auto json = check::reportJson("edge.bmp", f);
    EXPECT_EQ(json["smoothedEdgePixels"], 16);
    EXPECT_EQ(json["warnings"][1]["code"], "smoothed-edge");
    EXPECT_EQ(json["warnings"][1]["places"][0], (nlohmann::ordered_json{{"x", 3}, {"y", 1}}));
    EXPECT_EQ(json["warnings"][1]["placeCount"], 16);
}

TEST(MazeAnalysis, SaysPlainlyWhenTheKeyPixelsLookUnset)
{
    Picture maze = Picture::bitmap(40, 40, clWhite);
    for (std::int32_t i = 5; i < 35; ++i) {
        maze.setPixel(i, 5, clBlack);
        maze.setPixel(i, 34, clBlack);
        maze.setPixel(5, i, clBlack);
        maze.setPixel(34, i, clBlack);
    }
    for (std::int32_t i = 10; i < 30; ++i)
        maze.setPixel(20, i, clBlack);
    maze.setPixel(12, 20, clLime);
    maze.setPixel(28, 20, clRed);
    const KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys);
    EXPECT_EQ(check::warningsFor(f), (std::vector<Warning>{Warning::UnsetKeyPixels, Warning::Unreachable}));
    EXPECT_EQ(check::warningText(Warning::UnsetKeyPixels, f),
              "the key pixels look unset: the first three pixels of the top row set the wall, start and finish "
              "colours; here they are #FFFFFF, #FFFFFF, #FFFFFF, and the wall colour covers 91% of the picture: paint "
              "them in the wall, start and finish colours of the maze");
}

// The window is the maze plus 6 across and 50 down; it fits a screen up to
// its last pixel.
TEST(MazeAnalysis, WindowFitsAScreenUpToItsLastPixel)
{
    const struct {
        std::int32_t width, height;
        bool usual, small;
    } sizes[] = {
        {1914, 1030, true, false}, {1915, 1030, false, false}, {1914, 1031, false, false},
        {1360, 718, true, true},   {1361, 718, true, false},   {1360, 719, true, false},
        {0, 0, true, true},        {32767, 1, false, false},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        EXPECT_EQ(check::fitsScreen(s.width, s.height, check::usualScreen), s.usual);
        EXPECT_EQ(check::fitsScreen(s.width, s.height, check::smallScreen), s.small);
    }
}

// Lossy saving is told from a few stray pixels by the number of near-key
// pixels: at least 64, and at least 1% of the picture.
TEST(MazeAnalysis, ManyNearColoursLookLossy)
{
    const struct {
        std::int32_t width, height;
        std::int64_t nearWall, nearStart, nearFinish;
        bool lossy;
    } cases[] = {
        {80, 80, 63, 0, 0, false},  {80, 80, 64, 0, 0, true},    {80, 80, 30, 20, 14, true},
        {100, 100, 99, 0, 0, false}, {100, 100, 100, 0, 0, true}, {1000, 1000, 9999, 0, 0, false},
    };
    for (const auto& c : cases) {
        check::MazeFacts f;
        f.width = c.width;
        f.height = c.height;
        f.nearWall.count = c.nearWall;
        f.nearStart.count = c.nearStart;
        f.nearFinish.count = c.nearFinish;
        EXPECT_EQ(check::looksLossy(f), c.lossy) << c.width << " x " << c.height << ", " << c.nearWall << " + "
                                                 << c.nearStart << " + " << c.nearFinish;
    }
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
    const KeyColors keys = check::takeKeyColors(maze);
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
    EXPECT_FALSE(game.timer.enabled());
}

// The route drawn is one a player would take: round a corner squeeze when
// there is a way round, a pixel off the walls where the corridor is wide
// enough, and still there in a corridor one pixel wide. The length reported
// stays the shortest route's, squeezes and walls or not.
TEST(MazeAnalysis, DrawnRouteIsOneAPlayerWouldTake)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::int64_t shortest;
        // Every route pixel but the first and last has no wall among its
        // eight neighbours.
        bool offTheWalls;
    };
    const Case cases[] = {
        {"a squeeze cuts the corner, a way round exists",
         {
             "##########",
             "#S.......#",
             "#.######.#",
             "#.#FF###.#",
             "##.FF....#",
             "##########",
         },
         4, false},
        {"a corridor five pixels wide",
         {
             "############",
             "#S........F#",
             "#S........F#",
             "#S........F#",
             "#S........F#",
             "#S........F#",
             "############",
         },
         9, true},
        {"a corridor three pixels wide, turning",
         {
             "#########",
             "#SSS....#",
             "#SSS....#",
             "#SSS....#",
             "#####...#",
             "#####...#",
             "#####FFF#",
             "#########",
         },
         4, true},
        {"a corridor one pixel wide",
         {
             "#######",
             "#S...F#",
             "#######",
         },
         4, false},
    };
    for (const Case& c : cases) {
        Picture maze = draw(c.rows);
        const KeyColors keys = check::takeKeyColors(maze);
        const check::MazeFacts f = check::checkMaze(maze, keys, true);
        ASSERT_TRUE(f.reachable) << c.what;
        EXPECT_EQ(f.routeLength, c.shortest) << c.what;
        EXPECT_EQ(f.routeLength, check::checkMaze(maze, keys, false).routeLength) << c.what;
        ASSERT_GE(f.route.size(), std::size_t(c.shortest) + 1) << c.what;
        EXPECT_EQ(maze.pixel(f.route.front().first, f.route.front().second), clLime) << c.what;
        EXPECT_EQ(maze.pixel(f.route.back().first, f.route.back().second), clRed) << c.what;
        const auto wall = [&](std::int32_t x, std::int32_t y) { return maze.pixel(x, y) == clBlack; };
        for (std::size_t i = 1; i < f.route.size(); ++i) {
            const auto [x0, y0] = f.route[i - 1];
            const auto [x1, y1] = f.route[i];
            ASSERT_LE(std::abs(x1 - x0), 1) << c.what;
            ASSERT_LE(std::abs(y1 - y0), 1) << c.what;
            EXPECT_FALSE(wall(x1, y1)) << c.what << " at " << x1 << "," << y1;
            EXPECT_FALSE(wall(x1, y0) && wall(x0, y1))
                << c.what << ": squeezes from " << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
        if (c.offTheWalls) {
            for (std::size_t i = 1; i + 1 < f.route.size(); ++i) {
                const auto [x, y] = f.route[i];
                for (std::int32_t dy = -1; dy <= 1; ++dy)
                    for (std::int32_t dx = -1; dx <= 1; ++dx)
                        EXPECT_FALSE(wall(x + dx, y + dy)) << c.what << ": beside a wall at " << x << "," << y;
            }
        }
        HeadlessGame game(draw(c.rows));
        playAlong(game, f.route);
        EXPECT_EQ(game.status.background, clYellow) << c.what;
    }
}

TEST(MazeAnalysis, RouteColourIsFarFromEveryKeyColour)
{
    const KeyColors keySets[] = {
        {clBlack, clLime, clRed, false},
        {rgb(0xFF, 0, 0xFF), clAqua, rgb(0xFF, 0x80, 0), false}, // the first three choices taken
        {rgb(0xF0, 0x10, 0xF0), rgb(0x10, 0xF0, 0xF0), rgb(0xF0, 0x80, 0x10), false}, // and colours close to them
        {rgb(0xCF, 0, 0xFF), clLime, clRed, false}, // a wall exactly as near to magenta as is near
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
    const KeyColors keys = check::takeKeyColors(empty);
    const check::MazeFacts f = check::checkMaze(empty, keys);
    EXPECT_FALSE(f.reachable);
    EXPECT_EQ(check::warningsFor(f), (std::vector<Warning>{Warning::NoStart, Warning::NoFinish, Warning::Unreachable}));
}

} // namespace

namespace {

using plain::Plain;
using plain::plainCheck;
using plain::plainCorners;
using plain::plainOutside;

// The same numbers on every platform, for pictures that can be drawn again.
class Random {
public:
    explicit Random(std::uint32_t seed) : seed_(seed) {}
    // A number below n.
    std::uint32_t operator()(std::uint32_t n)
    {
        seed_ = seed_ * 1664525u + 1013904223u;
        return (seed_ >> 8) % n;
    }

private:
    std::uint32_t seed_;
};

TEST(MazeAnalysis, AgreesWithPlainSearchesOnRandomPictures)
{
    Random next(12345);
    std::int64_t corners = 0;
    int onlyThroughCorners = 0;
    for (int round = 0; round < 300; ++round) {
        const std::int32_t w = 3 + std::int32_t(next(14));
        const std::int32_t h = 1 + std::int32_t(next(12));
        Picture maze = Picture::bitmap(w, h, clWhite);
        const std::uint32_t wallShare = 1 + next(6);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                const std::uint32_t r = next(10);
                maze.setPixel(x, y, r < wallShare ? clBlack : r == 8 ? clLime : r == 9 ? clRed : clWhite);
            }
        const KeyColors keys{clBlack, clLime, clRed, false};
        const check::MazeFacts f = check::checkMaze(maze, keys);
        const Plain plain = plainCheck(maze, keys);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(f.reachable, plain.reachable);
        EXPECT_EQ(f.routeLength, plain.length);
        EXPECT_EQ(f.narrowestGap, plain.gap);
        EXPECT_EQ(f.reachableWithoutCorners, plain.reachable && plain.reachableWithoutCorners);
        EXPECT_EQ(f.cornerLeaks.count, plain.cornerLeaks);
        corners += plain.cornerLeaks;
        onlyThroughCorners += plain.reachable && !plain.reachableWithoutCorners ? 1 : 0;
    }
    // The pictures are random enough to show both kinds of corner case.
    EXPECT_GT(corners, 0);
    EXPECT_GT(onlyThroughCorners, 0);
}

// The search for smoothed edges walks only beside the few pixels off the
// first floor colour, or, with more of them than 64, tests eight cells a
// word for two floor pixels in a row beside a wall; either way it passes
// over a first shade that is no blend of the wall with any colour. Against
// the slow way, on pictures small and large enough for both, rows either
// side of a word's width, in shades of grey and of other colours, with
// walls dark, light and in between.
TEST(MazeAnalysis, SmoothedEdgesAgreeWithThePlainWalk)
{
    const std::array<KeyColors, 3> keySets{{{clBlack, clLime, clRed, false},
                                            {clWhite, clLime, clRed, false},
                                            {rgb(0x30, 0x60, 0x90), clLime, clRed, false}}};
    Random next(777);
    std::int64_t edges = 0;
    for (int round = 0; round < 600; ++round) {
        const KeyColors& keys = keySets[std::size_t(round) % keySets.size()];
        const std::array<TColor, 10> palette{keys.wall,           clWhite,
                                             clBlack,             rgb(0x40, 0x40, 0x40),
                                             rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0),
                                             rgb(0x60, 0x90, 0xC0), rgb(0x18, 0x30, 0x48),
                                             clYellow,            keys.start};
        const std::int32_t w = 1 + std::int32_t(next(40));
        const std::int32_t h = 1 + std::int32_t(next(16));
        Picture maze = Picture::bitmap(w, h, clWhite);
        // Runs of one colour along a row, as smoothing leaves them, often wall.
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w;) {
                const TColor c = next(3) == 0 ? keys.wall : palette[next(std::uint32_t(palette.size()))];
                for (std::int32_t n = 1 + std::int32_t(next(3)); n > 0 && x < w; --n, ++x)
                    maze.setPixel(x, y, c);
            }
        const check::MazeFacts f = check::checkMaze(maze, keys);
        std::vector<check::Point> plain = plain::plainSmoothedEdges(maze, keys);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(f.smoothedEdges.count, std::int64_t(plain.size()));
        plain.resize(std::min(plain.size(), check::Places::kept));
        EXPECT_EQ(f.smoothedEdges.first, plain);
        edges += f.smoothedEdges.count;
    }
    // Enough of the pictures have edges for the comparison to mean something.
    EXPECT_GT(edges, 300);
}

// The corner and border searches read the picture 64 pixels a word, and
// the search for starts touching the finish 8: rows as wide as a word and
// either side of it, where runs and squeezes cross from one word to the
// next, against the slow way; and rows of one and two pixels, all border. Starts are scarce in some, so that squeezes are met
// that the pointer cannot reach.
TEST(MazeAnalysis, CornersAndBorderAgreeAcrossWordBoundaries)
{
    Random next(777);
    std::int64_t corners = 0;
    int bypasses = 0;
    for (const std::int32_t w : {1, 2, 7, 8, 9, 63, 64, 65, 127, 128, 129, 200}) {
        for (int round = 0; round < 8; ++round) {
            const std::int32_t h = 2 + std::int32_t(next(w <= 2 ? 40 : 10));
            Picture maze = Picture::bitmap(w, h, clWhite);
            const std::uint32_t wallShare = 3 + next(4);
            const std::uint32_t startShare = round % 2 == 0 ? 100 : 2;
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x) {
                    const std::uint32_t r = next(1000);
                    maze.setPixel(x, y,
                                  r < wallShare * 100 ? clBlack
                                  : r >= 1000 - startShare ? clLime
                                  : r >= 970 - startShare ? clRed
                                                          : clWhite);
                }
            const KeyColors keys{clBlack, clLime, clRed, false};
            const check::MazeFacts f = check::checkMaze(maze, keys);
            Plain plain;
            plainCorners(maze, keys, plain);
            plainOutside(maze, keys, plain);
            plainTouching(maze, keys, plain);
            SCOPED_TRACE("width " + std::to_string(w) + ", round " + std::to_string(round));
            EXPECT_EQ(f.startTouchingFinish.count, std::int64_t(plain.startTouchingFinish.size()));
            plain.startTouchingFinish.resize(std::min(plain.startTouchingFinish.size(), check::Places::kept));
            EXPECT_EQ(f.startTouchingFinish.first, plain.startTouchingFinish);
            EXPECT_EQ(f.reachableWithoutCorners, f.reachable && plain.reachableWithoutCorners);
            EXPECT_EQ(f.cornerLeaks.count, plain.cornerLeaks);
            EXPECT_EQ(f.outsideBypass, plain.outsideBypass);
            EXPECT_EQ(f.borderGaps.count, std::int64_t(plain.borderGaps.size()));
            plain.borderGaps.resize(std::min(plain.borderGaps.size(), check::Places::kept));
            EXPECT_EQ(f.borderGaps.first, plain.borderGaps);
            corners += plain.cornerLeaks;
            bypasses += plain.outsideBypass ? 1 : 0;
        }
    }
    EXPECT_GT(corners, 0);
    EXPECT_GT(bypasses, 0);
}

// "Close" is within 48 in every channel: 48 off is near, 49 off is not,
// whichever channel and direction it is.
TEST(MazeAnalysis, NearColourReachesExactlyFortyEight)
{
    const struct {
        int off;
        bool near;
    } steps[] = {{47, true}, {48, true}, {49, false}};
    for (const auto& step : steps) {
        const std::uint8_t o = std::uint8_t(step.off);
        // Off the wall's black upwards, off the finish's red downwards, in
        // each of the channels.
        for (const TColor c : {rgb(o, 0, 0), rgb(0, o, 0), rgb(0, 0, o), rgb(std::uint8_t(0xFF - o), 0, 0)}) {
            SCOPED_TRACE(check::colorText(c));
            Picture maze = draw({"#SF####", "#S...F#", "#######"});
            maze.setPixel(3, 1, c);
            const KeyColors keys = check::takeKeyColors(maze);
            const check::MazeFacts f = check::checkMaze(maze, keys);
            EXPECT_EQ(f.nearWall.count + f.nearFinish.count, step.near ? 1 : 0);
        }
    }
}

// The drawn route covers its own ends: the first pixel drawn over the
// start, the last over the finish, so the author sees where it begins and
// ends; the start and finish around them keep their colours.
TEST(MazeAnalysis, TheDrawnRouteCoversItsEndPixels)
{
    Picture maze = draw({"#SF######",
                         "#SS....F#",
                         "#SS....F#",
                         "#########"});
    const KeyColors keys = check::takeKeyColors(maze);
    const check::MazeFacts f = check::checkMaze(maze, keys, true);
    ASSERT_GE(f.route.size(), 2u);
    Picture drawn = maze.clone();
    check::drawRoute(drawn, f);
    const TColor ink = check::routeColor(keys);
    const auto [firstX, firstY] = f.route.front();
    const auto [lastX, lastY] = f.route.back();
    EXPECT_EQ(maze.pixel(firstX, firstY), clLime);
    EXPECT_EQ(maze.pixel(lastX, lastY), clRed);
    EXPECT_EQ(drawn.pixel(firstX, firstY), ink);
    EXPECT_EQ(drawn.pixel(lastX, lastY), ink);
    // Around the ends: start and finish stay, walls stay.
    std::int64_t startLeft = 0;
    std::int64_t finishLeft = 0;
    for (std::int32_t y = 0; y < drawn.height(); ++y) {
        for (std::int32_t x = 0; x < drawn.width(); ++x) {
            startLeft += drawn.pixel(x, y) == clLime;
            finishLeft += drawn.pixel(x, y) == clRed;
            if (maze.pixel(x, y) == clBlack) {
                EXPECT_EQ(drawn.pixel(x, y), clBlack) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(startLeft, f.startPixels - 1);
    EXPECT_EQ(finishLeft, f.finishPixels - 1);
}

} // namespace
