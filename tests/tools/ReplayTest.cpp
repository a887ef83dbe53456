// Whole games through trulimek-replay: each scenario is a file of steps with
// the expected output beside it, played on mazes written to a scratch folder.

#include "BmpFile.h"
#include "ExampleMaze.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Outcome = ProgramRun;

// The words of an argument string, split at blanks.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    // Extraction skips runs of blanks, so an empty string gives no words at all: the "" row in
    // ExitStatuses starts the program without a maze name.
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

std::string readText(const fs::path& path)
{
    // Binary mode keeps line ends as they are in the file, so the comparison with the program's
    // output is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A second maze: all three key pixels blue, so the lime and red defaults
// apply; a blue wall row across y 5.
Picture blueMaze()
{
    Picture p = Picture::bitmap(50, 30, clWhite);
    for (int x = 0; x < 50; ++x)
        p.setPixel(x, 5, 0xFF0000);
    for (int x = 0; x < 3; ++x)
        p.setPixel(x, 0, 0xFF0000);
    // Both the start and the finish lie below the wall row at y 5, so a run between them need not
    // cross it.
    p.setPixel(10, 10, clLime);
    p.setPixel(40, 20, clRed);
    return p;
}

class Replay : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders, which TearDown deletes whole.
        dir = fs::temp_directory_path()
              / ("trulimek-replay-" + std::to_string(::getpid()) + "-"
                 + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        writeFile((dir / "maze.bmp").string(), bmp24Bytes(exampleMaze()));
        writeFile((dir / "blue.bmp").string(), bmp24Bytes(blueMaze()));
        writeFile((dir / "icon.ico").string(), tinyIconBytes());
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome replay(const std::string& args, const fs::path& steps)
    {
        return runProgram(REPLAY_PROGRAM, words(args), dir, steps.string(), dir.string());
    }
};

TEST_F(Replay, ScenariosPrintTheirExpectedStates)
{
    std::vector<fs::path> scenarios;
    for (const auto& entry : fs::directory_iterator(REPLAY_SCENARIOS))
        if (entry.path().extension() == ".steps")
            scenarios.push_back(entry.path());
    // Without this, a wrong or empty scenario folder would pass with nothing checked.
    ASSERT_FALSE(scenarios.empty());

    for (const fs::path& steps : scenarios) {
        fs::path expectedFile = steps;
        expectedFile.replace_extension(".expected");
        std::string expected = readText(expectedFile);
        // Each search starts again at the front and ends when no mark is left, so the scratch
        // folder's own path must not contain the mark.
        for (std::size_t at; (at = expected.find("@DIR@")) != std::string::npos;) {
            expected.replace(at, 5, dir.string());
#ifdef _WIN32
            // A full path in Windows form.
            const std::size_t after = at + dir.string().size();
            // Only the one separator right after the folder is turned: "@DIR@/maze.bmp" ends in
            // "\maze.bmp", while slashes elsewhere in the text stay.
            if (after < expected.size() && expected[after] == '/')
                expected[after] = '\\';
#endif
        }

        const Outcome r = replay("maze.bmp", steps);
        EXPECT_EQ(r.status, 0) << steps.filename();
        EXPECT_EQ(r.out, expected) << steps.filename();
    }
}

TEST_F(Replay, ExitStatuses)
{
    const fs::path empty = dir / "empty.steps";
    writeFile(empty.string(), {});
    const fs::path bad = dir / "bad.steps";
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // the program reads it.
    std::ofstream(bad) << "move 3 9\njump 4 4\n";
    const fs::path badNumber = dir / "badnumber.steps";
    std::ofstream(badNumber) << "move 3 nine\n";

    struct Case {
        const char* args;
        fs::path steps;
        int status;
    };
    // Status 64 stands for wrong arguments or a malformed step, 2 for a maze that cannot be
    // opened. The last row is the control: the same empty steps with a good maze end with 0.
    const Case cases[] = {
        {"", empty, 64},
        {"maze.bmp blue.bmp", empty, 64},
        {"maze.bmp", bad, 64},
        {"maze.bmp", badNumber, 64},
        {"missing.bmp", empty, 2},
        {"maze.gif", empty, 2},
        {"icon.ico", empty, 2},
        {"maze.bmp", empty, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay(c.args, c.steps).status, c.status) << c.args << " < " << c.steps.filename();
}

TEST_F(Replay, MalformedStepNamesItsLine)
{
    const fs::path bad = dir / "bad.steps";
    std::ofstream(bad) << "# a comment\n\nmove 3 9\nmove 4\n";
    const Outcome r = runProgram(REPLAY_PROGRAM, {"maze.bmp"}, dir, bad.string(), dir.string());
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("line 4:"), std::string::npos) << r.err;
}

} // namespace
