/*
 * Feeds pointer events and clock ticks to the game rules and compares the outcome with values
 * written out by hand. The first tests look at single pieces: which pixels one event reads,
 * whether the line sweep agrees with a separate 64-bit formula, and how the clock counts and is
 * shown. The later ones run tables of steps through one loop, which sends each step to a headless
 * game and checks the observed state where the step asks for it. The steps of a table depend on
 * their order, since an event starts from the position and clock that the earlier ones left.
 */
#include "tests/support/ExampleMaze.h"
#include "tests/support/Observed.h"
#include "game/Errors.h"
#include "game/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<std::int32_t, std::int32_t>;

Observed observe(const HeadlessGame& g)
{
    // Filled by position, so the order must match that of ready, running, crashed and finished
    // below.
    return {g.status.text, g.status.background, g.timer.enabled(), g.state.Tenths, g.state.LastX, g.state.LastY};
}

// A picture of one colour that records every read, in order.
struct RecordingPixels final : PixelSource {
    // Mutable because pixel is const and still has to log its call.
    mutable std::vector<Point> reads;
    TColor pixel(std::int32_t x, std::int32_t y) const override
    {
        reads.emplace_back(x, y);
        // White is none of the three key colours that SweepReads sets, so no read can end the run
        // early and cut the list short.
        return clWhite;
    }
};

struct SweepCase {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // characters that GoogleTest accepts there.
    const char* name;
    Point from;
    Point to;
    // The sweep's own reads; the test appends the two reads of the end position itself.
    std::vector<Point> reads;
};

class SweepReads : public testing::TestWithParam<SweepCase> {};

// The reads of one event in a running game: the sweep, both ends included,
// then the position itself for the wall test and once more for its colour.
TEST_P(SweepReads, ReadsExactlyThesePixelsInOrder)
{
    const SweepCase& c = GetParam();
    // The last position is the sweep's first end, so it is set directly instead of by an earlier
    // event.
    GameState state{.LastX = c.from.first, .LastY = c.from.second, .WallColor = clBlack, .StartColor = clLime,
                    .FinishColor = clRed};
    HeadlessStatus status;
    HeadlessTimer timer;
    // The enabled timer is what marks the run as under way, so this has to come before the event.
    timer.setEnabled(true);
    RecordingPixels pixels;

    pointerMove(state, pixels, status, timer, c.to.first, c.to.second);

    std::vector<Point> expected = c.reads;
    // Without movement the sweep is empty, and these two reads of the position are all that is
    // expected.
    expected.push_back(c.to);
    expected.push_back(c.to);
    EXPECT_EQ(pixels.reads, expected);
    // The end of this sweep is stored as the beginning of the next, so consecutive events leave no
    // gap between them.
    EXPECT_EQ((Point{state.LastX, state.LastY}), c.to);
    EXPECT_TRUE(timer.enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SweepReads,
    testing::Values(
        SweepCase{"NoMovement", {10, 10}, {10, 10}, {}},
        SweepCase{"OneRight", {10, 10}, {11, 10}, {{10, 10}, {11, 10}}},
        SweepCase{"DiagonalStepsAlongY", {10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        SweepCase{"DiagonalDownLeft", {10, 10}, {7, 13}, {{10, 10}, {9, 11}, {8, 12}, {7, 13}}},
        SweepCase{"Shallow", {10, 10}, {15, 12}, {{10, 10}, {11, 10}, {12, 10}, {13, 11}, {14, 11}, {15, 12}}},
        SweepCase{"ShallowBack", {15, 12}, {10, 10}, {{15, 12}, {14, 12}, {13, 12}, {12, 11}, {11, 11}, {10, 10}}},
        SweepCase{"TruncatesTowardZero", {10, 10}, {13, 8}, {{10, 10}, {11, 10}, {12, 9}, {13, 8}}},
        SweepCase{"SteepUp", {0, 0}, {-2, -5}, {{0, 0}, {0, -1}, {0, -2}, {-1, -3}, {-1, -4}, {-2, -5}}},
        SweepCase{"StraightDown", {3, 3}, {3, 6}, {{3, 3}, {3, 4}, {3, 5}, {3, 6}}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

// The sweep as the plain formula gives it, in 64 bits.
std::vector<Point> formulaSweep(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    std::vector<Point> points;
    // The longer axis is walked one pixel at a time and the other is worked out from it. A tie
    // goes to y, and two equal ends take neither branch and give no points.
    const std::int64_t adx = std::abs(x0 - x1);
    const std::int64_t ady = std::abs(y0 - y1);
    if (adx > ady) {
        const std::int64_t s = x0 < x1 ? 1 : -1;
        for (std::int64_t i = x0;; i += s) {
            // The division truncates toward zero, so a line drawn backwards can pass other pixels.
            // From 10,10 to 15,12, x 13 gives 3 * 2 / 5 = 1 and y 11; from 15,12 to 10,10 it gives
            // -2 * -2 / -5 = 0 and y 12. The divisor cannot be zero here, as adx is greater than
            // ady.
            points.emplace_back(i, (i - x0) * (y1 - y0) / (x1 - x0) + y0);
            // Tested after the point is added, so that the far end is included.
            if (i == x1)
                break;
        }
    } else if (ady > 0) {
        const std::int64_t s = y0 < y1 ? 1 : -1;
        for (std::int64_t j = y0;; j += s) {
            points.emplace_back((j - y0) * (x1 - x0) / (y1 - y0) + x0, j);
            if (j == y1)
                break;
        }
    }
    return points;
}

TEST(Sweep, MatchesTheLineFormulaInEveryDirectionAndLength)
{
    // Short lines in every direction, and the longest a 16-bit pointer can
    // report, where a 32-bit product would overflow.
    std::vector<std::pair<Point, Point>> lines;
    // 15 by 15 offsets make 225 lines, among them the one of no length, for which both sides must
    // give an empty list.
    for (int dx = -7; dx <= 7; ++dx)
        for (int dy = -7; dy <= 7; ++dy)
            lines.push_back({{100, 200}, {100 + dx, 200 + dy}});
    // Both axes span 65535 here, so the product at the far end is 65535 * 65535 = 4294836225,
    // beyond the signed 32-bit limit of 2147483647.
    lines.push_back({{-32768, -32768}, {32767, 32767}});
    lines.push_back({{-32768, 32767}, {32767, -32768}});
    lines.push_back({{-32768, 5}, {32767, -17}});
    lines.push_back({{12, 32767}, {-9, -32768}});
    lines.push_back({{-32768, -1}, {32767, 30000}});

    for (const auto& [from, to] : lines) {
        std::vector<Point> points;
        sweepLine(from.first, from.second, to.first, to.second,
                  [&](std::int32_t x, std::int32_t y) { points.emplace_back(x, y); });
        EXPECT_EQ(points, formulaSweep(from.first, from.second, to.first, to.second))
            << "from " << from.first << "," << from.second << " to " << to.first << "," << to.second;
    }
}

struct TickCase {
    std::int32_t tenths;
    const char* text;
};

TEST(TimeText, SecondsDotTenths)
{
    // The values sit on both sides of each added digit, such as 9 and 10 or 99 and 100, and end
    // with the largest count the type holds.
    const TickCase cases[] = {{0, "0.0"},   {1, "0.1"},     {9, "0.9"},     {10, "1.0"},
                              {11, "1.1"}, {99, "9.9"},     {100, "10.0"},  {123, "12.3"},
                              {6000, "600.0"}, {2147483647, "214748364.7"}};
    for (const auto& c : cases)
        EXPECT_EQ(timeText(c.tenths), c.text) << c.tenths;
}

TEST(Stopwatch, TickCountsThenShowsAndStopsAtItsLargestValue)
{
    GameState state;
    HeadlessStatus status;
    stopwatchTick(state, status);
    EXPECT_EQ(state.Tenths, 1);
    EXPECT_EQ(status.text, "0.1");
    EXPECT_EQ(status.background, clWhite);

    // One more tick must leave the count as it is; adding to it would overflow a signed integer.
    state.Tenths = std::numeric_limits<std::int32_t>::max();
    stopwatchTick(state, status);
    EXPECT_EQ(state.Tenths, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(status.text, "214748364.7");
}

// One step of a scenario: a pointer event or a tick, and what must be
// observed afterwards, where it matters.
struct Step {
    enum Kind { Move, Tick } kind;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Empty means that nothing is compared after this step, which then just leads up to a later
    // one.
    std::optional<Observed> expect = std::nullopt;
};

Step move(std::int32_t x, std::int32_t y, std::optional<Observed> expect = std::nullopt)
{
    return {Step::Move, x, y, std::move(expect)};
}
Step tick(std::optional<Observed> expect = std::nullopt)
{
    // The zeros are fillers: play passes no position on for a tick.
    return {Step::Tick, 0, 0, std::move(expect)};
}

Observed ready(std::int32_t lastX, std::int32_t lastY)
{
    return {"0.0", clWhite, false, 0, lastX, lastY};
}
Observed running(const char* caption, std::int32_t tenths, std::int32_t lastX, std::int32_t lastY)
{
    return {caption, clWhite, true, tenths, lastX, lastY};
}
// The tenths stay where they were when the run ended, though the caption no longer shows them.
Observed crashed(std::int32_t tenths, std::int32_t lastX, std::int32_t lastY)
{
    return {"CHYBA", clAqua, false, tenths, lastX, lastY};
}
// The caption keeps the final time while the count is already back to 0, so the two differ on
// purpose.
Observed finished(const char* caption, std::int32_t lastX, std::int32_t lastY)
{
    return {caption, clYellow, false, 0, lastX, lastY};
}

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

void play(HeadlessGame& game, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.kind == Step::Move)
            game.move(s.x, s.y);
        else
            game.tick();
        if (s.expect) {
            // Steps are counted from 1 in the message, and a mismatch does not stop the steps
            // after it.
            EXPECT_EQ(observe(game), *s.expect) << "after step " << i + 1;
        }
    }
}

class ExampleMazeGames : public testing::TestWithParam<Scenario> {};

TEST_P(ExampleMazeGames, Play)
{
    HeadlessGame game(exampleMaze());
    // The tables assume this opening state, so a mismatch ends the test before any step is played.
    ASSERT_EQ(observe(game), ready(0, 0));
    play(game, GetParam().steps);
}

// The move that starts a run leaves the last position on the start, and the next move sweeps from
// there. In RunStartedOnAWallIsNotACrash that sweep goes from 3,9 to 21,14 and meets x 20 at y 9 +
// 17 * 5 / 18 = 13, one pixel below the wall column. In FirstEntryOffTheStartCrashesFromTheOrigin
// it begins at 0,0, a key pixel that has become wall. When one event crosses the column, landing
// on the start gives ready, but landing on the finish is still a crash.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ExampleMazeGames,
    testing::Values(
        Scenario{"FirstEntryOffTheStartCrashesFromTheOrigin",
                 {move(21, 18, running("0.0", 0, 0, 0)), move(22, 18, crashed(0, 22, 18))}},
        Scenario{"CleanRunCountsTicks",
                 {move(3, 9, ready(3, 9)), move(6, 9, running("0.0", 0, 3, 9)), tick(running("0.1", 1, 3, 9)),
                  move(8, 10, running("0.1", 1, 8, 10)), tick(), tick(running("0.3", 3, 8, 10)),
                  move(8, 15), move(25, 15), move(35, 10, finished("0.3", 35, 10)), tick(finished("0.3", 35, 10))}},
        Scenario{"LeavingAndComingBackElsewhereSweepsTheGap",
                 {move(3, 9), move(6, 12, running("0.0", 0, 3, 9)), move(15, 5, running("0.0", 0, 15, 5)),
                  move(25, 5, crashed(0, 25, 5))}},
        Scenario{"FinishBeforeTheFirstTick",
                 {move(3, 9), move(7, 15), move(25, 15, running("0.0", 0, 25, 15)),
                  move(35, 10, finished("0.0", 35, 10)), move(30, 10, finished("0.0", 35, 10)),
                  move(25, 12, finished("0.0", 35, 10))}},
        Scenario{"FinishAfterThreeTicks",
                 {move(3, 9), move(7, 15), tick(), tick(), move(25, 15), tick(),
                  move(35, 10, finished("0.3", 35, 10))}},
        Scenario{"CrashAndStartInOneEventEndsReady",
                 {move(3, 9), move(6, 9), move(8, 15), move(25, 15), move(25, 9, running("0.0", 0, 25, 9)), tick(),
                  move(5, 9, ready(5, 9))}},
        Scenario{"CrashWinsOverFinishInOneEvent",
                 {move(3, 9), move(6, 9), move(8, 15), move(25, 15), move(15, 13), move(15, 10, running("0.0", 0, 15, 10)),
                  move(35, 10, crashed(0, 35, 10))}},
        Scenario{"RunStartedOnAWallIsNotACrash",
                 {move(3, 9), move(20, 5, running("0.0", 0, 3, 9)), move(21, 14, running("0.0", 0, 21, 14))}},
        Scenario{"MovesWhileCrashedChangeNothingUntilTheStart",
                 {move(3, 9), move(6, 9), move(25, 10, crashed(0, 25, 10)), move(30, 15, crashed(0, 25, 10)),
                  move(36, 9, crashed(0, 25, 10)), move(4, 10, ready(4, 10)), move(6, 10, running("0.0", 0, 4, 10))}},
        Scenario{"OutsideThePictureIsOpenFloor",
                 {move(3, 9), move(6, 15), move(25, 15), move(38, 15, running("0.0", 0, 38, 15)),
                  move(45, 15, running("0.0", 0, 45, 15)), move(-5, 19, running("0.0", 0, -5, 19))}},
        Scenario{"EachEventBeforeTheFirstTickReenablesWithoutRestarting",
                 {move(3, 9), move(6, 9), move(7, 9), move(8, 9), tick(running("0.1", 1, 8, 9))}}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(Timer, EnablingARunningTimerDoesNotRestartIt)
{
    HeadlessGame game(exampleMaze());
    play(game, {move(3, 9), move(6, 9), move(7, 9), move(8, 9), move(9, 9)});
    // The second move starts the run, and the three after it come before any tick, so they are the
    // ones that could wrongly restart the timer.
    EXPECT_EQ(game.timer.starts, 1);
}

TEST(ExampleMaze, KeyPixelsAreWallAfterOpening)
{
    HeadlessGame game(exampleMaze());
    // The whole state is compared, so the count and last position must also be at their defaults.
    EXPECT_EQ(game.state, (GameState{.WallColor = clBlack, .StartColor = clLime, .FinishColor = clRed}));
    // The colours in the state were taken from these pixels, which are then painted over; lime and
    // red left here would act as extra start and finish areas.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(game.picture().pixel(x, 0), clBlack);
}

// Small mazes drawn for one rule each, played from their opening.
struct DrawnGame {
    const char* name;
    // A function rather than a picture, so the maze is built when its test runs, not when the
    // table is set up.
    std::function<Picture()> maze;
    GameState opened; // the key colours it opens with
    std::vector<Step> steps;
};

class Games : public testing::TestWithParam<DrawnGame> {};

TEST_P(Games, Play)
{
    const DrawnGame& g = GetParam();
    HeadlessGame game(g.maze());
    EXPECT_EQ(game.state, g.opened);
    play(game, g.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Drawn, Games,
    testing::Values(
        // The start area touches the finish area: leaving the start onto the
        // finish starts the run, the next finish event ends it.
        DrawnGame{"LeavingTheStartStraightOntoTheFinish",
                  [] {
                      // The start is column 4 and the finish column 5 in the lower four rows; the
                      // top row supplies the key colours.
                      return drawPicture({"#SF.......",
                                          "....SF....",
                                          "....SF....",
                                          "....SF....",
                                          "....SF...."});
                  },
                  {.WallColor = clBlack, .StartColor = clLime, .FinishColor = clRed},
                  {move(4, 2, ready(4, 2)), move(5, 2, running("0.0", 0, 4, 2)), move(5, 3, finished("0.0", 5, 3))}},
        DrawnGame{"StartEqualToFinishNeverFinishes",
                  [] {
                      // With one colour for both, the start is what counts: the move to 8,4 comes
                      // during a run with one tick and must give ready with the count at 0.
                      return drawPicture({"#SS.......",
                                          "..........",
                                          "........S.",
                                          "........S.",
                                          "........S."});
                  },
                  {.WallColor = clBlack, .StartColor = clLime, .FinishColor = clLime},
                  {move(8, 3, ready(8, 3)), move(5, 3, running("0.0", 0, 8, 3)), tick(), move(8, 4, ready(8, 4))}},
        // Narrow pictures: the missing key pixels read as the outside value,
        // so the outside itself becomes finish (2 wide) or start and finish
        // (1 wide).
        DrawnGame{"TwoPixelsWideFinishesOutsideThePicture",
                  [] { return drawPicture({"#S", "", "", "", "", ".S", "", "", "", ""}); },
                  {.WallColor = clBlack, .StartColor = clLime, .FinishColor = clInvalid},
                  {move(1, 5, ready(1, 5)), move(1, 6, running("0.0", 0, 1, 5)), tick(),
                   move(5, 6, finished("0.1", 5, 6))}},
        DrawnGame{"OnePixelWideMakesTheOutsideTheStart",
                  [] { return drawPicture({"#", "", "", "", "", "", "", "", "", ""}); },
                  {.WallColor = clBlack, .StartColor = clInvalid, .FinishColor = clInvalid},
                  {move(0, 5, running("0.0", 0, 0, 0)), tick(), move(3, 5, ready(3, 5)),
                   move(-2, 1, ready(-2, 1))}}),
    [](const testing::TestParamInfo<DrawnGame>& info) { return info.param.name; });

TEST(GamesWithoutAMaze, MovesBeforeAnyMazeAreIgnored)
{
    HeadlessGame game;
    game.move(5, 5);
    game.tick();
    // The last position stays at 0,0 rather than 5,5, so the move was dropped entirely, and the
    // tick counted nothing.
    EXPECT_EQ(observe(game), ready(0, 0));
}

// A picture that is no bitmap fails at the event's first read, and the event
// changes nothing.
TEST(GamesWithoutAMaze, EventOnAPictureWithoutPixelsFailsAndChangesNothing)
{
    HeadlessGame game(exampleMaze());
    // Leaves a run under way at 0.1 with the last position 3,9, so that a stray change to clock,
    // caption or position would show.
    play(game, {move(3, 9), move(6, 9), tick()});
    // Taken before the failing open, so the final comparison covers that call as well as the move.
    const Observed before = observe(game);
    EXPECT_THROW(game.open(Picture::icon(32, 32, {})), EInvalidOperation);
    EXPECT_THROW(game.move(30, 15), EInvalidOperation);
    EXPECT_EQ(observe(game), before);
}

} // namespace
