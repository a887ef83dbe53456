// Whole games through trulimek-replay: each scenario is a file of steps with
// the expected output beside it, played on mazes written to a scratch folder.

#include "tests/support/BmpFile.h"
#include "tests/support/ExampleMaze.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A second maze: all three key pixels blue, so the lime and red defaults
// apply; a blue wall row across y 5.
Picture blueMaze()
{
    Picture p = Picture::bitmap(50, 30, clWhite);
    for (int x = 0; x < 50; ++x)
        p.setPixel(x, 5, clBlue);
    for (int x = 0; x < 3; ++x)
        p.setPixel(x, 0, clBlue);
    p.setPixel(10, 10, clLime);
    p.setPixel(40, 20, clRed);
    return p;
}

class Replay : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        dir = scratchFolder("trulimek-replay");
        writeFile((dir / "maze.bmp").string(), bmpBytes(exampleMaze()));
        writeFile((dir / "blue.bmp").string(), bmpBytes(blueMaze()));
        writeFile((dir / "icon.ico").string(), tinyIconBytes());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program run in the scratch folder with its steps on standard input.
    ProcessResult replay(const std::vector<std::string>& args, const fs::path& steps, ProcessOptions options = {})
    {
        std::vector<std::string> argv = {REPLAY_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        options.workingDirectory = dir;
        options.input = steps;
        return runProcess(argv, options);
    }

    fs::path steps(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(Replay, ScenariosPrintTheirExpectedStates)
{
    std::vector<fs::path> scenarios;
    for (const auto& entry : fs::directory_iterator(REPLAY_SCENARIOS))
        if (entry.path().extension() == ".steps")
            scenarios.push_back(entry.path());
    ASSERT_FALSE(scenarios.empty());

    for (const fs::path& steps : scenarios) {
        fs::path expectedFile = steps;
        expectedFile.replace_extension(".expected");
        std::string expected = readFile(expectedFile);
        for (std::size_t at; (at = expected.find("@DIR@")) != std::string::npos;) {
            expected.replace(at, 5, dir.string());
#ifdef _WIN32
            // A full path in Windows form.
            const std::size_t after = at + dir.string().size();
            if (after < expected.size() && expected[after] == '/')
                expected[after] = '\\';
#endif
        }

        const ProcessResult r = replay({"maze.bmp"}, steps);
        EXPECT_EQ(r.status, 0) << steps.filename();
        EXPECT_EQ(r.out, expected) << steps.filename();
    }
}

TEST_F(Replay, ExitStatuses)
{
    const fs::path empty = steps("empty.steps", "");
    const fs::path bad = steps("bad.steps", "move 3 9\njump 4 4\n");
    const fs::path badNumber = steps("badnumber.steps", "move 3 nine\n");

    struct Case {
        std::vector<std::string> args;
        fs::path steps;
        int status;
    };
    const Case cases[] = {
        {{}, empty, 64},
        {{"maze.bmp", "blue.bmp"}, empty, 64},
        {{"maze.bmp"}, bad, 64},
        {{"maze.bmp"}, badNumber, 64},
        {{"missing.bmp"}, empty, 2},
        {{"maze.gif"}, empty, 2},
        {{"icon.ico"}, empty, 2},
        {{"maze.bmp"}, empty, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay(c.args, c.steps).status, c.status)
            << testing::PrintToString(c.args) << " < " << c.steps.filename();
}

// A malformed step ends the replay with 64 and names its line; coordinates
// are malformed beyond what a 16-bit pointer can report.
TEST_F(Replay, MalformedStepNamesItsLine)
{
    const struct {
        std::string steps;
        std::string message;
    } cases[] = {
        {"# a comment\n\nmove 3 9\nmove 4\n", "line 4: not a step (move X Y, tick, open FILE): move 4\n"},
        {"move 3 9\nmove 6 9\nmove 2147483647 2147483647\n",
         "line 3: coordinates must lie within -32768..32767, as a pointer reports them: move 2147483647 2147483647\n"},
        {"move 32768 0\n", "line 1: coordinates must lie within -32768..32767, as a pointer reports them: move 32768 0\n"},
        {"move 0 -32769\n", "line 1: coordinates must lie within -32768..32767, as a pointer reports them: move 0 -32769\n"},
        {"move 1 99999999999\n", "line 1: coordinates must be integers: move 1 99999999999\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const ProcessResult r = replay({"maze.bmp"}, steps("bad.steps", c.steps));
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err, c.message);
    }
    // The ends of the range are moves like any other.
    const ProcessResult r = replay({"maze.bmp"}, steps("ends.steps", "move 3 9\nmove 6 9\nmove 32767 -32768\nmove -32768 32767\n"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\t-32768\t32767\n"), std::string::npos) << r.out;
}

TEST_F(Replay, StandardOutputThatCannotBeWritten)
{
    const fs::path play = steps("play.steps", "move 3 9\nmove 6 9\ntick\n");
    ProcessOptions full;
    full.output = "/dev/full";
    ProcessOptions closed;
    closed.outputClosed = true;
    struct Case {
        std::vector<std::string> args;
        ProcessOptions options;
        int status;
        std::string cause;
    };
#ifdef _WIN32
    // A pipe without a reader in the same words as elsewhere.
    ProcessOptions disconnected;
    disconnected.outputDisconnected = true;
    std::vector<Case> cases = {{{"maze.bmp"}, closed, 2, "Broken pipe"}, {{"maze.bmp"}, disconnected, 2, "Broken pipe"}};
#else
    std::vector<Case> cases = {
        {{"maze.bmp"}, closed, 2, "Broken pipe"},
        {{"maze.bmp"}, full, 2, "No space left on device"},
        {{"missing.bmp"}, full, 2, "No space left on device"},
    };
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const ProcessResult r = replay(c.args, play, c.options);
        EXPECT_EQ(r.status, c.status);
        expectStandardOutputFailure(r.err, "trulimek-replay", c.cause);
    }
}

// A line is bounded: an endless one (standard input /dev/zero) ends the
// replay at that line instead of growing without end.
TEST_F(Replay, OverlongLineNamesItsLine)
{
    const std::string longLine(70 * 1024, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"first line", longLine + "\n", "line 1: longer than 65536 bytes"},
        {"after two steps, without a line end", "move 3 9\n\n" + longLine, "line 3: longer than 65536 bytes"},
        {"a long open", "open " + longLine + "\n", "line 1: longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = replay({"maze.bmp"}, steps("long.steps", c.text));
        EXPECT_EQ(r.status, 64) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    // Just within the bound: a comment line of 65536 bytes is skipped.
    const ProcessResult r = replay({"maze.bmp"}, steps("within.steps", "#" + std::string(65535, 'x') + "\ntick\n"));
    EXPECT_EQ(r.status, 0) << r.err;
}

#ifndef _WIN32
TEST_F(Replay, EndlessZeroInputIsRefusedAtItsFirstLine)
{
    ProcessOptions zero;
    const ProcessResult r = replay({"maze.bmp"}, "/dev/zero", zero);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("line 1: longer than 65536 bytes"), std::string::npos) << r.err;
}

// Endless steps into a reader that stops after one line (`head -n1`): the
// replay stops at its first failed write, with status 2.
TEST_F(Replay, StopsAtTheFirstFailedWrite)
{
    const ProcessResult r = runProcess(
        {"/bin/sh", "-c", "cd \"$1\" && yes 'move 10 10' | { \"$0\" maze.bmp; echo \"status $?\" >&2; } | head -n1",
         REPLAY_PROGRAM, dir.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.err.find("trulimek-replay: cannot write standard output: Broken pipe"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("status 2"), std::string::npos) << r.err;
}

// Standard input that cannot be read (a folder) or is not there at all
// (closed) is a failure, not an empty list of steps.
TEST_F(Replay, UnreadableOrClosedInputIsAFailure)
{
    const ProcessResult folder = replay({"maze.bmp"}, dir);
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("trulimek-replay: cannot read standard input: Is a directory"), std::string::npos)
        << folder.err;
#ifndef REPLAY_UNDER_NODE // Node opens /dev/null in place of a closed standard input
    const ProcessResult closed =
        runProcess({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" maze.bmp <&-", REPLAY_PROGRAM, dir.string()});
    EXPECT_EQ(closed.status, 2);
    EXPECT_NE(closed.err.find("trulimek-replay: cannot read standard input: Bad file descriptor"), std::string::npos)
        << closed.err;
#endif
}
#endif

} // namespace
