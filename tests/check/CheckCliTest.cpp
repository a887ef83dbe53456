// The checker as a program: exit statuses, JSON, the pictures it writes, the
// sample mazes and the public BMP suite.

#include "BmpFile.h"
#include "Errors.h"
#include "Headless.h"
#include "MazeCheck.h"
#include "PictureLoader.h"
#include "PlayAlong.h"
#include "RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The initial -1 is none of the statuses the tests expect (0, 1, 2 and 64), so an Outcome left
// unfilled cannot pass for a result.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Gives each test a folder of its own, which run and file work in and TearDown deletes.
class Checker : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep tests that run at the same time, in one
        // process or several, out of each other's files.
        dir_ = fs::temp_directory_path()
               / ("trulimek-check-" + std::to_string(::getpid()) + "-"
                  + testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and its process id can come round again,
        // so leftovers go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Both searches of err are EXPECTs because ASSERT cannot be used in a function that returns a
    // value. A report fails the test, and the caller still gets the outcome.
    Outcome run(const std::vector<std::string>& args) const
    {
        const ProgramRun p = runProgram(CHECK_PROGRAM, args, dir_);
        Outcome r{p.status, p.out, p.err};
        // A sanitizer's report ends the program with status 1, which alone
        // would pass for a warning.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        // UndefinedBehaviorSanitizer prints its findings as "runtime error:" lines and by default
        // lets the program carry on, so neither the status nor the search above need show them.
        EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
        return r;
    }

    // Returns the full path, so a call can stand directly in an argument list. The name and the
    // bytes are independent, which lets a test put BMP data under another extension.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = (dir_ / name).string();
        writeFile(path, bytes);
        return path;
    }

    fs::path dir_;
};

// Black walls, a lime start on the left, a red finish on the right, a wall
// between them with a gap at the bottom.
Picture goodMaze()
{
    Picture p = Picture::bitmap(12, 8, clWhite);
    for (std::int32_t x = 0; x < 12; ++x) {
        p.setPixel(x, 0, clBlack);
        p.setPixel(x, 7, clBlack);
    }
    // The dividing wall covers rows 0 to 4 of column 6. Row 7 is border, so the gap is the two
    // pixels (6, 5) and (6, 6).
    for (std::int32_t y = 0; y < 8; ++y) {
        p.setPixel(0, y, clBlack);
        p.setPixel(11, y, clBlack);
        if (y < 5)
            p.setPixel(6, y, clBlack);
    }
    // The two samples lie on the top border, so they must be set after the loop that blackens it.
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    p.setPixel(2, 2, clLime);
    p.setPixel(9, 2, clRed);
    return p;
}

// Opens both side borders and closes the gap in the middle wall, so the halves no longer meet
// inside the picture and the one way across is around the outside. Rows 0 and 7 are left alone,
// which keeps the colour samples.
Picture openBorderMaze()
{
    Picture p = goodMaze();
    for (std::int32_t y = 1; y < 7; ++y) {
        p.setPixel(0, y, clWhite);
        p.setPixel(11, y, clWhite);
        p.setPixel(6, y, clBlack);
    }
    return p;
}

TEST_F(Checker, ReportsAPlayableMazeAsJson)
{
    const std::string maze = file("good.bmp", bmp24Bytes(goodMaze()));
    const Outcome r = run({"--json", maze});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["file"], maze);
    EXPECT_EQ(j["width"], 12);
    EXPECT_EQ(j["height"], 8);
    EXPECT_EQ(j["wallColor"], "#000000");
    EXPECT_EQ(j["startColor"], "#00FF00");
    EXPECT_EQ(j["finishColor"], "#FF0000");
    EXPECT_EQ(j["defaultColors"], false);
    // goodMaze paints two lime and two red pixels, but the samples at (1, 0) and (2, 0) do not
    // count as start or finish.
    EXPECT_EQ(j["startPixels"], 1);
    EXPECT_EQ(j["finishPixels"], 1);
    EXPECT_EQ(j["reachable"], true);
    // Down the left side, under the wall's end at (6, 4), up to the finish.
    EXPECT_EQ(j["routeLength"], 7);
    EXPECT_EQ(j["narrowestGap"], 1);
    EXPECT_EQ(j["outsideBypass"], false);
    EXPECT_TRUE(j["warnings"].empty());
    EXPECT_TRUE(r.err.empty());
}

TEST_F(Checker, WarnsOfAnOpenBorder)
{
    const Outcome r = run({"--json", file("open.bmp", bmp24Bytes(openBorderMaze()))});
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["reachable"], false);
    EXPECT_EQ(j["outsideBypass"], true);
    std::vector<std::string> codes;
    for (const auto& w : j["warnings"])
        codes.push_back(w["code"]);
    // Comparing the whole list also fails on an extra warning or a different order.
    EXPECT_EQ(codes, (std::vector<std::string>{"unreachable", "outside-bypass"}));
}

// A file the game refuses gets the game's own message, exactly: the same
// loader says what it is.
TEST_F(Checker, GivesTheGamesMessageForAFileItRefuses)
{
    // The .JPG file holds the same bytes that other tests load as good.bmp, so its name alone gets
    // it refused.
    const std::vector<std::string> refused = {
        (dir_ / "missing.bmp").string(),
        file("maze.JPG", bmp24Bytes(goodMaze())),
        file("short.bmp", {'B', 'M', 0, 0}),
        file("notbmp.bmp", std::vector<std::uint8_t>(64, 'x')),
        file("icon.ico", tinyIconBytes()),
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        std::string expected;
        try {
            Picture p = loadPictureFromFile(path);
            check::takeKeyColors(p);
        } catch (const Exception& e) {
            expected = e.message();
        }
        // If nothing was thrown, expected is still empty. Stop here then, since the search of err
        // below finds an empty text in any output.
        ASSERT_FALSE(expected.empty());
        const Outcome r = run({"--json", path});
        EXPECT_EQ(r.status, 2);
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["error"], expected);
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({(dir_ / "missing.bmp").string()}).out, "");
}

TEST_F(Checker, ExitStatusIsTheWorstOfAllFiles)
{
    const std::string good = file("good.bmp", bmp24Bytes(goodMaze()));
    const std::string open = file("open.bmp", bmp24Bytes(openBorderMaze()));
    const std::string missing = (dir_ / "missing.bmp").string();
    EXPECT_EQ(run({good, good}).status, 0);
    EXPECT_EQ(run({good, open}).status, 1);
    // The worst file comes first and the good one last, so a status taken from the last file would
    // give 0 here.
    EXPECT_EQ(run({missing, open, good}).status, 2);
    const Outcome json = run({"--json", good, open, missing});
    // With several files the output is one JSON object a line, not one document, so each line is
    // parsed alone. The refused file gets its line as well, hence three.
    std::istringstream lines(json.out);
    std::string line;
    int objects = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        ++objects;
    }
    EXPECT_EQ(objects, 3);
}

TEST_F(Checker, UsageErrorsEndWith64)
{
    const std::string good = file("good.bmp", bmp24Bytes(goodMaze()));
    // In turn: nothing at all, no file, an unknown option, an option without its value, the same
    // after a file, and one route picture asked for two mazes.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--json"},
        {"--frobnicate", good},
        {"--route"},
        {good, "--decoded"},
        {"--route", (dir_ / "r.bmp").string(), good, good},
    };
    for (const auto& args : cases) {
        const Outcome r = run(args);
        // 64 keeps a wrong command line apart from 0, 1 and 2, which tell how the files fared.
        EXPECT_EQ(r.status, 64) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(run({"--help"}).status, 0);
}

TEST_F(Checker, WritesTheDecodedPictureAndTheRoute)
{
    const Picture original = goodMaze();
    const std::string maze = file("good.bmp", bmp24Bytes(original));
    const std::string decoded = (dir_ / "decoded.bmp").string();
    const std::string route = (dir_ / "route.bmp").string();
    // Both pictures are loaded below, so there is no point in going on if this run fails.
    ASSERT_EQ(run({"--decoded", decoded, "--route", route, maze}).status, 0);

    // As loaded: the start and finish samples are still there.
    const Picture d = loadPictureFromFile(decoded);
    ASSERT_EQ(d.width(), original.width());
    ASSERT_EQ(d.height(), original.height());
    for (std::int32_t y = 0; y < d.height(); ++y)
        for (std::int32_t x = 0; x < d.width(); ++x)
            ASSERT_EQ(d.pixel(x, y), original.pixel(x, y)) << x << "," << y;

    // As played, with the route: the samples painted over, start and finish
    // kept at the route's ends, and the route in a colour of its own.
    const Picture r = loadPictureFromFile(route);
    EXPECT_EQ(r.pixel(1, 0), clBlack);
    EXPECT_EQ(r.pixel(2, 0), clBlack);
    // These are the colours the JSON report gives for this maze, wall, start and finish, and not
    // the defaults. The ink follows from them, so they must match goodMaze.
    const TColor ink = check::routeColor({clBlack, clLime, clRed, false});
    std::int64_t inked = 0;
    for (std::int32_t y = 0; y < r.height(); ++y) {
        for (std::int32_t x = 0; x < r.width(); ++x) {
            inked += r.pixel(x, y) == ink ? 1 : 0;
            // The samples are not black in the original, so this test passes over them; the two
            // checks above cover them.
            if (original.pixel(x, y) == clBlack) {
                EXPECT_EQ(r.pixel(x, y), clBlack) << "wall drawn over at " << x << "," << y;
            }
        }
    }
    // Seven steps touch eight pixels, both ends included. The drawing may ink more, so this is a
    // lower bound.
    EXPECT_GE(inked, 8);

    // SetUp creates dir_ alone, so this folder does not exist and the write has to fail.
    const std::string unwritable = (dir_ / "no-such-folder" / "out.bmp").string();
    const Outcome failed = run({"--route", unwritable, maze});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("cannot write"), std::string::npos);
}

// A missing folder gives an empty list instead of an exception, and each caller decides what that
// means. The extension must be .bmp in lower case. Sorting gives a fixed order, which directory
// iteration does not promise.
std::vector<fs::path> bmpFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".bmp")
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every sample is playable without a warning, within the sizes we promise,
// and the game itself finishes along the route the checker finds.
TEST_F(Checker, EverySampleMazeIsPlayableWithoutWarnings)
{
    const std::vector<fs::path> samples = bmpFiles(SAMPLE_MAZES);
    // Without this, a wrong or empty sample folder would pass with the loop never entered.
    ASSERT_GE(samples.size(), 6u);
    for (const fs::path& maze : samples) {
        SCOPED_TRACE(maze.string());
        const Outcome r = run({"--json", maze.string()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_TRUE(j["warnings"].empty()) << j["warnings"].dump();
        EXPECT_GE(j["width"], 200);
        EXPECT_LE(j["width"], 1200);

        Picture picture = loadPictureFromFile(maze.string());
        const check::KeyColors keys = check::takeKeyColors(picture);
        const check::MazeFacts f = check::checkMaze(picture, keys, true);
        // The game loads the file afresh, because picture has been through takeKeyColors and need
        // not still hold the samples the game reads.
        HeadlessGame game(loadPictureFromFile(maze.string()));
        playAlong(game, f.route);
        // The yellow background is the sign that the game was finished.
        EXPECT_EQ(game.status.background, clYellow);
    }
}

// Good, bad and questionable files alike: a report or the game's message,
// never a crash.
TEST_F(Checker, EveryFileOfTheBmpSuiteEndsWithAStatus)
{
    const std::vector<fs::path> files = bmpFiles(TRULIMEK_BMPSUITE);
    if (files.empty())
        GTEST_SKIP() << "no BMP suite at " << TRULIMEK_BMPSUITE;
    // Every file overwrites these two pictures and nothing reads them back; they make the program
    // go through its writing code as well.
    const std::string route = (dir_ / "route.bmp").string();
    const std::string decoded = (dir_ / "decoded.bmp").string();
    for (const fs::path& f : files) {
        const Outcome r = run({"--route", route, "--decoded", decoded, f.string()});
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << f << " ended with " << r.status << r.err;
        const Outcome j = run({"--json", f.string()});
        // Asking for JSON instead of pictures must not change the verdict on a file, and even a
        // refused file must leave valid JSON.
        EXPECT_EQ(j.status, r.status) << f;
        EXPECT_TRUE(nlohmann::json::accept(j.out)) << f;
    }
}

} // namespace
