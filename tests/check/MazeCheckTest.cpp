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

namespace {

// The same answers worked out the slow, obvious way: clearance by looking at
// every wall pixel, routes by a plain search over the pixels far enough from
// walls. A wall-free picture has no clearance to report.
struct Plain {
    bool reachable = false;
    std::optional<std::int64_t> length;
    std::optional<std::int32_t> gap;
};

Plain plainCheck(const Picture& p, const check::KeyColors& k)
{
    const std::int32_t w = p.width();
    const std::int32_t h = p.height();
    std::vector<std::int32_t> clearance(std::size_t(w * h), -1);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            for (std::int32_t wy = 0; wy < h; ++wy)
                for (std::int32_t wx = 0; wx < w; ++wx)
                    if (p.pixel(wx, wy) == k.wall) {
                        const std::int32_t c = std::max(std::abs(wx - x), std::abs(wy - y));
                        auto& best = clearance[std::size_t(y * w + x)];
                        best = best < 0 ? c : std::min(best, c);
                    }
    // Steps from the start over pixels whose clearance is at least `least`.
    const auto search = [&](std::int32_t least) -> std::optional<std::int64_t> {
        std::vector<std::int64_t> dist(std::size_t(w * h), -1);
        std::vector<std::size_t> queue;
        for (std::int32_t i = 0; i < w * h; ++i)
            if (p.pixel(i % w, i / w) == k.start && clearance[std::size_t(i)] >= least) {
                dist[std::size_t(i)] = 0;
                queue.push_back(std::size_t(i));
            }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::int32_t x = std::int32_t(queue[q]) % w;
            const std::int32_t y = std::int32_t(queue[q]) / w;
            if (p.pixel(x, y) == k.finish)
                return dist[queue[q]];
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const std::size_t n = std::size_t(ny * w + nx);
                    if (dist[n] >= 0 || p.pixel(nx, ny) == k.wall || clearance[n] < least)
                        continue;
                    dist[n] = dist[queue[q]] + 1;
                    queue.push_back(n);
                }
        }
        return std::nullopt;
    };
    Plain r;
    r.length = search(-1);
    r.reachable = r.length.has_value();
    for (std::int32_t c = 1; r.reachable && c <= std::max(w, h) && search(c); ++c)
        r.gap = c;
    if (r.reachable && clearance[0] < 0)
        r.gap.reset();
    return r;
}

TEST(MazeAnalysis, AgreesWithPlainSearchesOnRandomPictures)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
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
        const check::KeyColors keys{clBlack, clLime, clRed, false};
        const check::MazeFacts f = check::checkMaze(maze, keys);
        const Plain plain = plainCheck(maze, keys);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(f.reachable, plain.reachable);
        EXPECT_EQ(f.routeLength, plain.length);
        EXPECT_EQ(f.narrowestGap, plain.gap);
    }
}

} // namespace
