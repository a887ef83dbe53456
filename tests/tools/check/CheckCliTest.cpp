// The checker as a program: exit statuses, JSON, the pictures it writes, the
// sample mazes and the public BMP suite.

#include "tests/support/BmpFile.h"
#include "game/Errors.h"
#include "game/Headless.h"
#include "game/loader/PictureLoader.h"
#include "tests/check/PlayAlong.h"
#include "tests/support/Process.h"
#include "check/MazeCheck.h"
#include "check/Route.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class Checker : public testing::Test {
protected:
    void SetUp() override { dir_ = scratchFolder("trulimek-check"); }
    void TearDown() override { fs::remove_all(dir_); }

    ProcessResult run(const std::vector<std::string>& args, ProcessOptions options = {}) const
    {
        std::vector<std::string> argv = {CHECK_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, options);
    }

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
    for (std::int32_t y = 0; y < 8; ++y) {
        p.setPixel(0, y, clBlack);
        p.setPixel(11, y, clBlack);
        if (y < 5)
            p.setPixel(6, y, clBlack);
    }
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    p.setPixel(2, 2, clLime);
    p.setPixel(9, 2, clRed);
    return p;
}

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

std::vector<std::string> warningCodes(const nlohmann::json& report)
{
    std::vector<std::string> codes;
    for (const auto& w : report["warnings"])
        codes.push_back(w["code"]);
    return codes;
}

TEST_F(Checker, ReportsAPlayableMazeAsJson)
{
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    const ProcessResult r = run({"--json", maze});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const auto& j = all[0];
    EXPECT_EQ(j["file"], maze);
    EXPECT_EQ(j["width"], 12);
    EXPECT_EQ(j["height"], 8);
    EXPECT_EQ(j["wallColor"], "#000000");
    EXPECT_EQ(j["startColor"], "#00FF00");
    EXPECT_EQ(j["finishColor"], "#FF0000");
    EXPECT_EQ(j["defaultColors"], false);
    EXPECT_EQ(j["startPixels"], 1);
    EXPECT_EQ(j["finishPixels"], 1);
    EXPECT_EQ(j["reachable"], true);
    // Down the left side, under the wall's end at (6, 4), up to the finish.
    EXPECT_EQ(j["routeLength"], 7);
    EXPECT_EQ(j["narrowestGap"], 1);
    EXPECT_EQ(j["outsideBypass"], false);
    EXPECT_EQ(j["playable"], true);
    EXPECT_TRUE(j["warnings"].empty());
    EXPECT_TRUE(r.err.empty());
}

TEST_F(Checker, WarnsOfAnOpenBorder)
{
    const ProcessResult r = run({"--json", file("open.bmp", bmpBytes(openBorderMaze()))});
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out).at(0);
    EXPECT_EQ(j["playable"], false);
    EXPECT_EQ(j["reachable"], false);
    EXPECT_EQ(j["outsideBypass"], true);
    EXPECT_EQ(warningCodes(j), (std::vector<std::string>{"unreachable", "outside-bypass"}));
}

// A file the game refuses gets the game's own message, exactly, on
// standard error and as the JSON object's error.
TEST_F(Checker, GivesTheGamesMessageForAFileItRefuses)
{
    const std::string missing = fs::absolute(dir_ / "missing.bmp").string();
    const struct {
        std::string path;
        std::string message;
    } refused[] = {
        {missing, "Cannot open file " + missing},
        {file("maze.JPG", bmpBytes(goodMaze())), "Unknown picture file extension (.JPG)"},
        {file("short.bmp", {'B', 'M', 0, 0}), "Stream read error"},
        {file("notbmp.bmp", std::vector<std::uint8_t>(64, 'x')), "Bitmap image is not valid"},
        {file("icon.ico", tinyIconBytes()), "Can only modify an image if it contains a bitmap"},
    };
    for (const auto& [path, message] : refused) {
        SCOPED_TRACE(path);
        const ProcessResult r = run({"--json", path});
        EXPECT_EQ(r.status, 2);
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j, nlohmann::json::array({{{"file", path}, {"error", message}}}));
        EXPECT_EQ(r.err, path + ": the game refuses this file: " + message + "\n");
    }
    EXPECT_EQ(run({missing}).out, "");
}

TEST_F(Checker, ExitStatusIsTheWorstOfAllFiles)
{
    const std::string good = file("good.bmp", bmpBytes(goodMaze()));
    const std::string open = file("open.bmp", bmpBytes(openBorderMaze()));
    const std::string missing = (dir_ / "missing.bmp").string();
    EXPECT_EQ(run({good, good}).status, 0);
    EXPECT_EQ(run({good, open}).status, 1);
    EXPECT_EQ(run({missing, open, good}).status, 2);
    // One document for all files, each file's object in the order given.
    const ProcessResult json = run({"--json", good, open, missing});
    EXPECT_EQ(json.status, 2);
    ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    const auto all = nlohmann::json::parse(json.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["file"], good);
    EXPECT_EQ(all[1]["file"], open);
    EXPECT_EQ(all[2]["file"], missing);
    EXPECT_TRUE(all[2].contains("error"));
}

// A name in a one-byte code page is no UTF-8: the JSON stays one valid
// document with the bad bytes replaced, every file is reported, and the text
// report shows the name as it is.
TEST_F(Checker, FileNamesThatAreNotUtf8)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps file names as UTF-16: there are no such names to give";
#endif
    const std::string good = file("good.bmp", bmpBytes(goodMaze()));
    // "bludiště" in Windows-1250.
    const std::string czech = file("bludi\x9At\xEC.bmp", bmpBytes(goodMaze()));
    const std::string missing = (dir_ / "chyb\xECj\xED" "c\xED.bmp").string();
    const ProcessResult json = run({"--json", czech, missing, good});
    EXPECT_EQ(json.status, 2) << json.err;
    ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    const auto all = nlohmann::json::parse(json.out);
    ASSERT_EQ(all.size(), 3u);
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    EXPECT_EQ(all[0]["file"], (dir_ / ("bludi" + replacement + "t" + replacement + ".bmp")).string());
    EXPECT_EQ(all[0]["reachable"], true);
    EXPECT_NE(all[1]["error"].get<std::string>().find("chyb" + replacement + "j"), std::string::npos);
    EXPECT_EQ(all[2]["file"], good);

    const ProcessResult text = run({czech, good});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out.find(czech + ": 12 x 8 pixels\n"), 0u) << text.out;
    EXPECT_NE(text.out.find(good + ": 12 x 8 pixels\n"), std::string::npos) << text.out;
}

// A usage error is one line saying what is wrong and where help is, not
// the whole help.
TEST_F(Checker, UsageErrorsEndWith64)
{
    const std::string good = file("good.bmp", bmpBytes(goodMaze()));
    const std::string r = (dir_ / "r.bmp").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    std::vector<Case> cases = {
        {{}, "no maze file given"},
        {{"--json"}, "no maze file given"},
        {{"--frobnicate", good}, "unknown option --frobnicate"},
        {{"--route"}, "--route needs a file name"},
        {{good, "--decoded"}, "--decoded needs a file name"},
        {{"--route", r, good, good}, "--route and --decoded take exactly one maze file"},
        {{"-"}, "'-': a maze cannot be read from standard input; give its file name"},
        {{good, ""}, "an empty file name was given"},
        {{"--route", "-", good}, "--route -: a picture cannot be written to standard output; give a file name"},
        {{"--decoded", "", good}, "--decoded was given an empty file name"},
        // BMP bytes under another picture's name.
        {{"--route", "x.png", good}, "--route x.png: the picture is written as BMP; give a name ending in .bmp"},
        {{"--decoded", "y.JPG", good}, "--decoded y.JPG: the picture is written as BMP; give a name ending in .bmp"},
        {{"--route", "z.gif", good}, "--route z.gif: the picture is written as BMP; give a name ending in .bmp"},
        // Given twice: which one was meant is not for the checker to guess.
        {{"--route", r, "--route", r + "2", good}, "--route was given more than once"},
        {{"--decoded", r, good, "--decoded", r}, "--decoded was given more than once"},
        {{"--json", good, "--json"}, "--json was given more than once"},
        // The file name left out: the next option is not taken for it.
        {{"--route", "--json", good}, "--route needs a file name, not --json"},
        {{"--decoded", "--route", r, good}, "--decoded needs a file name, not --route"},
        // The generator's grammar: names in full, flags without a value.
        {{"--rou", r, good}, "unknown option --rou"},
        {{"--json=yes", good}, "--json takes no value, but was given 'yes'"},
        {{"--route=", good}, "--route was given an empty file name"},
    };
#ifndef _WIN32
    // Standard output under its other names is refused as '-' is.
    for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/../dev/stdout"})
        cases.push_back({{"--route", name, good},
                         "--route " + name + ": a picture cannot be written to standard output; give a file name"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProcessResult result = run(c.args);
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.err, "trulimek-check: " + c.line + "\ntry 'trulimek-check --help'\n");
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_FALSE(fs::exists("x.png"));
    EXPECT_EQ(run({"--help"}).status, 0);
}

// A picture of another kind is named beside the game's own message, which
// stays as the error box would show it: by its first bytes whatever its
// name, or by its name when the bytes say nothing.
TEST_F(Checker, NamesPicturesOfOtherKinds)
{
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0};
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0};
    const std::vector<std::uint8_t> junk = {'h', 'e', 'l', 'l', 'o'};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
        std::string hint; // empty: none
    } cases[] = {
        {"maze.png", png, "Unknown picture file extension (.png)", "this is a PNG picture: save it as BMP (24-bit)"},
        {"renamed.bmp", png, "Bitmap image is not valid", "this is a PNG picture: save it as BMP (24-bit)"},
        {"photo.JPG", jpeg, "Unknown picture file extension (.JPG)", "this is a JPEG picture: save it as BMP (24-bit)"},
        {"photo.bmp", jpeg, "Bitmap image is not valid", "this is a JPEG picture: save it as BMP (24-bit)"},
        {"anim.bmp", gif, "Bitmap image is not valid", "this is a GIF picture: save it as BMP (24-bit)"},
        {"broken.jpeg", junk, "Unknown picture file extension (.jpeg)", "this is a JPEG picture: save it as BMP (24-bit)"},
        {"junk.bmp", junk, "Bitmap image is not valid", ""},
        {"notes.txt", junk, "Unknown picture file extension (.txt)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Long enough for the game to read a bitmap header from it.
        std::vector<std::uint8_t> bytes = c.bytes;
        bytes.resize(64, 0);
        const std::string path = file(c.name, bytes);
        const ProcessResult text = run({path});
        EXPECT_EQ(text.status, 2);
        EXPECT_EQ(text.err, path + ": the game refuses this file: " + c.message + "\n"
                                + (c.hint.empty() ? "" : "  " + c.hint + "\n"));
        const ProcessResult json = run({"--json", path});
        const auto j = nlohmann::json::parse(json.out).at(0);
        EXPECT_EQ(j["error"], c.message);
        if (c.hint.empty())
            EXPECT_FALSE(j.contains("hint"));
        else
            EXPECT_EQ(j["hint"], c.hint);
    }
}

TEST_F(Checker, NamelessFilesGetAClearMessage)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-"}, "trulimek-check: '-': a maze cannot be read from standard input; give its file name\n"},
        {{""}, "trulimek-check: an empty file name was given\n"},
        {{"--route", "-", "x.bmp"},
         "trulimek-check: --route -: a picture cannot be written to standard output; give a file name\n"},
        {{"--decoded", "", "x.bmp"}, "trulimek-check: --decoded was given an empty file name\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    }
}

TEST_F(Checker, HelpAndVersionWhereverTheyStand)
{
    const std::string good = file("good.bmp", bmpBytes(goodMaze()));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"--json", "--help"}, {"--help", good, "--frobnicate"}, {good, "-h"}}) {
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 0) << testing::PrintToString(args);
        EXPECT_EQ(r.out.rfind("usage: trulimek-check", 0), 0u) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--version"}, {good, "--version"}}) {
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "trulimek-check " TRULIMEK_VERSION "\n");
    }
    // After "--" it is a file name like any other.
    const ProcessResult r = run({"--", "--help"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Unknown picture file extension (.)"), std::string::npos) << r.err;
}

// A value after "=" as after a space.
TEST_F(Checker, TakesAValueAfterAnEqualsSign)
{
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    const std::string route = (dir_ / "route.bmp").string();
    const ProcessResult r = run({"--route=" + route, "--json", maze});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(loadPictureFromFile(route).width(), 12);
}

// An output that is the maze itself, or the other output, is refused before
// anything is written, whatever name leads to it.
TEST_F(Checker, RefusesToWriteOverItsInput)
{
    const std::vector<std::uint8_t> bytes = bmpBytes(goodMaze());
    const std::string maze = file("maze.bmp", bytes);
    fs::create_hard_link(maze, dir_ / "hard.bmp");
    const std::string other = (dir_ / "other.bmp").string();
    const std::string link = (dir_ / "link.bmp").string();
    const std::string hard = (dir_ / "hard.bmp").string();
    const std::string dotted = (dir_ / "." / "other.bmp").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"--route", maze, maze}, "--route " + maze + " is the maze file " + maze + " itself"},
        {{"--decoded", maze, maze}, "--decoded " + maze + " is the maze file " + maze + " itself"},
        {{"--route", hard, maze}, "--route " + hard + " is the maze file"},
        {{"--decoded", other, "--route", other, maze}, "--route " + other + " and --decoded " + other + " are the same file"},
        {{"--decoded", other, "--route", dotted, maze}, "are the same file"},
    };
#ifndef _WIN32
    fs::create_symlink(maze, dir_ / "link.bmp");
    cases.push_back({{"--route", link, maze}, "--route " + link + " is the maze file"});
    cases.push_back({{"--decoded", maze, link}, "--decoded " + maze + " is the maze file " + link + " itself"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(readFile(maze), std::string(bytes.begin(), bytes.end()));
        EXPECT_FALSE(fs::exists(other));
    }
    // The same, once the other output exists: still refused, and kept.
    writeFile(other, {'o', 'l', 'd'});
    EXPECT_EQ(run({"--decoded", other, "--route", dotted, maze}).status, 64);
    EXPECT_EQ(readFile(other), "old");
}

// Two names the file system takes as one are one output: on Windows names
// that differ in case or in trailing dots and spaces, before either exists.
// Elsewhere they are two files, and both are written.
TEST_F(Checker, OutputsTheFileSystemTakesAsOne)
{
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    const std::string first = (dir_ / "r8.bmp").string();
    for (const std::string second : {"R8.BMP", "r8.bmp.", "r8.bmp ", "R8.bmp. ."}) {
        const std::string other = (dir_ / second).string();
        SCOPED_TRACE(other);
        const ProcessResult r = run({"--route", first, "--decoded", other, maze});
#ifdef _WIN32
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find("--route " + first + " and --decoded " + other + " are the same file"), std::string::npos)
            << r.err;
        EXPECT_EQ(folderContents(dir_), std::vector<std::string>{"good.bmp"});
#else
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(first));
        EXPECT_TRUE(fs::exists(other));
        fs::remove(first);
        fs::remove(other);
#endif
    }
}

#ifndef _WIN32
// Standard output sent to a file: that file under its own name is standard
// output too.
TEST_F(Checker, RefusesTheFileStandardOutputGoesTo)
{
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    ProcessOptions toFile;
    toFile.output = dir_ / "report.txt";
    const ProcessResult r = run({"--decoded", toFile.output.string(), maze}, toFile);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("a picture cannot be written to standard output"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(toFile.output), "");
}
#endif

TEST_F(Checker, WritesTheDecodedPictureAndTheRoute)
{
    const Picture original = goodMaze();
    const std::string maze = file("good.bmp", bmpBytes(original));
    const std::string decoded = (dir_ / "decoded.bmp").string();
    const std::string route = (dir_ / "route.bmp").string();
    ASSERT_EQ(run({"--decoded", decoded, "--route", route, maze}).status, 0);

    // As loaded: the start and finish samples are still there.
    const Picture d = loadPictureFromFile(decoded);
    ASSERT_EQ(d.width(), original.width());
    ASSERT_EQ(d.height(), original.height());
    for (std::int32_t y = 0; y < d.height(); ++y)
        for (std::int32_t x = 0; x < d.width(); ++x)
            ASSERT_EQ(d.pixel(x, y), original.pixel(x, y)) << x << "," << y;

    // As played, with the route: the samples painted over, the route in a
    // colour of its own over its first and last pixels too (a start and a
    // finish pixel), the rest of the start and finish kept.
    const Picture r = loadPictureFromFile(route);
    EXPECT_EQ(r.pixel(1, 0), clBlack);
    EXPECT_EQ(r.pixel(2, 0), clBlack);
    const TColor ink = check::routeColor({clBlack, clLime, clRed, false});
    std::int64_t inked = 0;
    for (std::int32_t y = 0; y < r.height(); ++y) {
        for (std::int32_t x = 0; x < r.width(); ++x) {
            inked += r.pixel(x, y) == ink ? 1 : 0;
            if (original.pixel(x, y) == clBlack) {
                EXPECT_EQ(r.pixel(x, y), clBlack) << "wall drawn over at " << x << "," << y;
            }
        }
    }
    EXPECT_GE(inked, 8);

    const std::string unwritable = (dir_ / "no-such-folder" / "out.bmp").string();
    const ProcessResult failed = run({"--route", unwritable, maze});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("cannot write"), std::string::npos);
}

// An output is replaced whole or not at all, with the cause of a failure.
TEST_F(Checker, WritesOutputsWholeOrNotAtAll)
{
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    // The causes as the system words them; Windows has words of its own
    // in every version and language, so there only that a cause is given.
#ifdef _WIN32
    const std::string noFolder;
    const std::string folder;
    const std::string notFolder;
#else
    const std::string noFolder = "No such file or directory";
    const std::string folder = "Is a directory";
    const std::string notFolder = "Not a directory";
#endif
    const struct {
        std::string output;
        std::string message;
    } failures[] = {
        {(dir_ / "no-such-folder" / "out.bmp").string(), noFolder},
        {(dir_ / "a-folder").string(), folder},
        {(dir_ / "good.bmp" / "out.bmp").string(), notFolder},
    };
    fs::create_directory(dir_ / "a-folder");
    writeFile((dir_ / "a-folder" / "inside").string(), {'x'});
    const std::vector<std::string> before = folderContents(dir_);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.output);
        const ProcessResult r = run({"--route", f.output, maze});
        EXPECT_EQ(r.status, 2);
        const std::string said = "trulimek-check: cannot write " + f.output + ": " + f.message;
        EXPECT_EQ(r.err.substr(0, said.size()), said) << r.err;
#ifdef _WIN32
        EXPECT_GT(r.err.size(), said.size() + 1) << r.err;
#endif
        // No half-written file is left behind.
        EXPECT_EQ(folderContents(dir_), before);
    }
    EXPECT_EQ(readFile(dir_ / "a-folder" / "inside"), "x");

#ifndef _WIN32
    // A folder the checker may not write in; root may write anywhere.
    if (::geteuid() != 0) {
        fs::create_directory(dir_ / "read-only");
        fs::permissions(dir_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        const std::string denied = (dir_ / "read-only" / "out.bmp").string();
        const ProcessResult r = run({"--route", denied, maze});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot write " + denied + ": Permission denied"), std::string::npos) << r.err;
        fs::permissions(dir_ / "read-only", fs::perms::owner_all);
    }
#endif

    // An old file is replaced, keeping its permissions; through a symbolic
    // link the file it names is replaced and the link stays.
    const std::string old = file("old.bmp", {'o', 'l', 'd'});
#ifdef _WIN32
    ASSERT_EQ(run({"--decoded", old, maze}).status, 0);
    EXPECT_EQ(readFile(old), readFile(maze));
#else
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("old.bmp", dir_ / "link.bmp");
    ASSERT_EQ(run({"--decoded", (dir_ / "link.bmp").string(), maze}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.bmp"));
    EXPECT_EQ(readFile(old), readFile(maze));
    EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// A write that fails halfway (here the file size limit, as a full disk
// would) keeps the old file and leaves no part of the new one behind.
TEST_F(Checker, AWriteThatFailsHalfwayKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit to set on Windows";
#else
    if (!fs::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "no /usr/bin/prlimit to limit the file size with";
    const std::string maze = file("big.bmp", bmpBytes(Picture::bitmap(200, 100, clWhite)));
    const std::string old = file("old.bmp", {'o', 'l', 'd'});
    const std::vector<std::string> before = folderContents(dir_);
    // Beyond the limit a write fails with EFBIG, once the signal it would
    // raise is ignored, which the checker inherits.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const ProcessResult r =
        runProcess({"/usr/bin/prlimit", "--fsize=4096", "--", CHECK_PROGRAM, "--decoded", old, maze});
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("trulimek-check: cannot write " + old + ": File too large"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(old), "old");
    EXPECT_EQ(folderContents(dir_), before);
#endif
}

// A device is written to as it is, never replaced by a file.
TEST_F(Checker, WritesToADeviceAsItIs)
{
#ifdef _WIN32
    GTEST_SKIP() << "no /dev on Windows";
#else
    const std::string maze = file("good.bmp", bmpBytes(goodMaze()));
    EXPECT_EQ(run({"--decoded", "/dev/null", "--route", "/dev/null", maze}).status, 64); // one file twice
    EXPECT_EQ(run({"--decoded", "/dev/null", maze}).status, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    const ProcessResult r = run({"--route", "/dev/stderr", maze});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.substr(0, 2), "BM");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
#endif
}

// Standard output that cannot be written is a failure, said on standard
// error, for a report as for the help text.
TEST_F(Checker, StandardOutputThatCannotBeWritten)
{
    const std::string good = file("good.bmp", bmpBytes(goodMaze()));
    ProcessOptions full;
    full.output = "/dev/full";
    ProcessOptions closed;
    closed.outputClosed = true;
    ProcessOptions disconnected;
    disconnected.outputDisconnected = true;
    struct Output {
        ProcessOptions options;
        std::string cause;
    };
#ifdef _WIN32
    // A pipe without a reader in the same words as elsewhere.
    std::vector<Output> outputs = {{closed, "Broken pipe"}, {disconnected, "Broken pipe"}};
#else
    std::vector<Output> outputs = {{closed, "Broken pipe"}, {full, "No space left on device"}};
#endif
    for (const auto& [options, cause] : outputs) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{good}, {"--json", good}, {"--help"}, {"--version"}}) {
            SCOPED_TRACE(testing::PrintToString(args) + " " + cause);
            const ProcessResult r = run(args, options);
            EXPECT_EQ(r.status, 2);
            expectStandardOutputFailure(r.err, "trulimek-check", cause);
        }
    }
}

// The mistakes maze authors make, one fixture each (tests/tools/check/fixtures,
// written by make_fixtures.py).
TEST_F(Checker, FindsTheCommonMistakes)
{
    const struct {
        const char* fixture;
        std::vector<std::string> codes;
    } cases[] = {
        {"corner-leak.bmp", {"only-through-corner-squeezes"}},
        {"unset-keys.bmp", {"unset-key-pixels", "unreachable"}},
        {"jpeg-round-trip.bmp", {"lossy-save", "no-start", "no-finish", "unreachable", "near-wall-colour"}},
        {"oversized.bmp", {"larger-than-screen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ProcessResult r = run({"--json", (fs::path(CHECK_FIXTURES) / c.fixture).string()});
        EXPECT_EQ(r.status, 1);
        const auto j = nlohmann::json::parse(r.out).at(0);
        EXPECT_EQ(warningCodes(j), c.codes);
        EXPECT_EQ(j["playable"], false);
    }

    const auto leak = nlohmann::json::parse(run({"--json", (fs::path(CHECK_FIXTURES) / "corner-leak.bmp").string()}).out)[0];
    EXPECT_EQ(leak["reachable"], true);
    EXPECT_EQ(leak["reachableWithoutCornerSqueezes"], false);
    EXPECT_EQ(leak["cornerSqueezes"], 45);
    EXPECT_EQ(leak["warnings"][0]["placeCount"], 45);
    EXPECT_EQ(leak["warnings"][0]["places"],
              nlohmann::json::parse(R"([{"x": 10, "y": 1}, {"x": 11, "y": 2}, {"x": 12, "y": 3}])"));

    const auto big = nlohmann::json::parse(run({"--json", (fs::path(CHECK_FIXTURES) / "oversized.bmp").string()}).out)[0];
    EXPECT_EQ(big["window"], nlohmann::json::parse(R"({"width": 2006, "height": 1150})"));
}

// A window that fits a usual screen but not a small laptop's is only a
// note: the maze is playable, and the status stays 0.
TEST_F(Checker, NotesAWindowLargerThanASmallScreen)
{
    const struct {
        std::int32_t width;
        std::int32_t height;
        std::vector<std::string> notes;
    } sizes[] = {
        {1360, 718, {}},
        {1361, 200, {"larger-than-small-screen"}},
        {200, 719, {"larger-than-small-screen"}},
        {1914, 1030, {"larger-than-small-screen"}},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Picture p = Picture::bitmap(s.width, s.height, clBlack);
        for (std::int32_t y = 1; y + 1 < s.height; ++y)
            for (std::int32_t x = 1; x + 1 < s.width; ++x)
                p.setPixel(x, y, clWhite);
        p.setPixel(1, 0, clLime);
        p.setPixel(2, 0, clRed);
        p.setPixel(5, 5, clLime);
        p.setPixel(s.width - 6, s.height - 6, clRed);
        const ProcessResult r = run({"--json", file("wide.bmp", bmpBytes(p))});
        EXPECT_EQ(r.status, 0);
        const auto j = nlohmann::json::parse(r.out).at(0);
        std::vector<std::string> notes;
        for (const auto& n : j["notes"])
            notes.push_back(n["code"]);
        EXPECT_EQ(notes, s.notes);
        EXPECT_EQ(j["playable"], true);
    }
}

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
    ASSERT_GE(samples.size(), 6u);
    for (const fs::path& maze : samples) {
        SCOPED_TRACE(maze.string());
        const ProcessResult r = run({"--json", maze.string()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const auto j = nlohmann::json::parse(r.out).at(0);
        EXPECT_TRUE(j["warnings"].empty()) << j["warnings"].dump();
        // Not even a note: the game's window fits a 1366 x 768 screen.
        EXPECT_TRUE(j["notes"].empty()) << j["notes"].dump();
        EXPECT_GE(j["width"], 200);
        EXPECT_LE(j["width"], 1200);

        Picture picture = loadPictureFromFile(maze.string());
        const KeyColors keys = check::takeKeyColors(picture);
        const check::MazeFacts f = check::checkMaze(picture, keys, true);
        HeadlessGame game(loadPictureFromFile(maze.string()));
        playAlong(game, f.route);
        EXPECT_EQ(game.status.background, clYellow);
    }
}

// Good, bad and questionable files alike: a report or the game's message,
// never a crash.
TEST_F(Checker, EveryFileOfTheBmpSuiteEndsWithAStatus)
{
    if (!fs::is_directory(TRULIMEK_BMPSUITE))
        GTEST_SKIP() << "the BMP suite is absent (no folder " << TRULIMEK_BMPSUITE << "): skipped";
    const std::vector<fs::path> files = bmpFiles(TRULIMEK_BMPSUITE);
    ASSERT_FALSE(files.empty()) << "no BMP files in " << TRULIMEK_BMPSUITE;
    const std::string route = (dir_ / "route.bmp").string();
    const std::string decoded = (dir_ / "decoded.bmp").string();
    for (const fs::path& f : files) {
        const ProcessResult r = run({"--route", route, "--decoded", decoded, f.string()});
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << f << " ended with " << r.status << r.err;
        const ProcessResult j = run({"--json", f.string()});
        EXPECT_EQ(j.status, r.status) << f;
        EXPECT_TRUE(nlohmann::json::accept(j.out)) << f;
    }
}

} // namespace
