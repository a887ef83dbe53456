// trulimek-generate as a program: what it writes, its usage errors, names
// and outputs that cannot be written.

#include "tests/support/Process.h"
#include "game/loader/PictureLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace fs = std::filesystem;

namespace {

// Runs the maze generator as a separate process and judges it from outside, by its exit status,
// its two output streams and the files it leaves behind. Each test gets a fresh scratch folder,
// builds UTF-8 names inside it, passes them as arguments, and then reads the files back or hands
// them to the checker program for a second opinion. Status 0 means success, 64 a command line that
// was refused, and 2 an output that could not be written. Several tests compare the whole folder
// listing, so a stray or partly written file fails them too.
class Generator : public testing::Test {
protected:
    void SetUp() override { dir_ = scratchFolder("trulimek-generate"); }
    // GoogleTest calls this even after a failed ASSERT has left the test body early, so the tests
    // need no cleanup of their own.
    void TearDown() override { fs::remove_all(dir_); }

    // Puts the program in front of the arguments, so a test lists just what a user would type
    // after its name. The options redirect or close the program's standard output; left out, the
    // defaults of ProcessOptions hold.
    static ProcessResult run(const std::vector<std::string>& args, ProcessOptions options = {})
    {
        std::vector<std::string> argv = {GENERATE_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, options);
    }

    // A UTF-8 name inside the scratch folder, as the programs take names.
    std::string path(const std::string& name) const
    {
        // Going through char8_t makes the path library read the bytes as UTF-8 on every platform.
        // A plain std::string would be read in the system code page on Windows, and a name such as
        // "bludiště č. 1.bmp" could change on the way.
        const std::u8string full = (dir_ / fs::path(std::u8string(name.begin(), name.end()))).u8string();
        return std::string(full.begin(), full.end());
    }

    // Tests compare this with lists written in name order, so the order of the entries matters as
    // well as their names.
    std::vector<std::string> contents() const { return folderContents(dir_); }

    // Tests may empty and recreate this folder between cases, but it has to exist again before the
    // next file is written.
    fs::path dir_;
};

// What the issue promises: the default maze of seed 7, as the checker sees it.
TEST_F(Generator, TheDefaultMazeIsPlayableWithoutWarnings)
{
    const std::string out = path("out.bmp");
    const ProcessResult r = run({"--seed", "7", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // rfind with position 0 looks at the very start alone, so this is a "starts with" test. The
    // cell counts follow from a 12-pixel corridor and a 4-pixel wall, 16 pixels a cell plus one
    // closing wall: (640 - 4) / 16 gives 39 and (480 - 4) / 16 gives 29, both rounded down.
    EXPECT_EQ(r.out.rfind(out + ": 640 x 480 pixels, 39 x 29 cells, seed 7; route ", 0), 0u) << r.out;
    const ProcessResult check = runProcess({CHECK_PROGRAM, out});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("playable, no warnings"), std::string::npos) << check.out;
    // The route the generator reports is the checker's.
    const std::size_t steps = r.out.find(" cells, ", r.out.find("route "));
    // Cuts out the number between " cells, " and " steps". The search for " cells, " starts at
    // "route " because the size earlier in the line, "39 x 29 cells, seed 7", contains the same
    // text. The 8 is the length of " cells, ", so "route 50 cells, 49 steps" would yield "49".
    const std::string reported = r.out.substr(steps + 8, r.out.find(" steps") - steps - 8);
    EXPECT_NE(check.out.find("shortest route " + reported + " steps"), std::string::npos) << r.out << check.out;
}

// Every option through the program to the file, and the same file twice.
TEST_F(Generator, OptionsReachTheFile)
{
    // The rows mix "--name value" with "--name=value", so both spellings are tried. A picture side
    // is the cells times corridor plus wall, plus one closing wall: 7 x 5 cells with corridor 10
    // and wall 3 give 7 * 13 + 3 = 94 by 5 * 13 + 3 = 68. With --size the picture has exactly the
    // size asked for, even where whole cells do not fill it.
    const struct {
        std::vector<std::string> args;
        std::int32_t width, height;
        // With --same-keys the start and finish are expected in the wall's colour, which is why
        // the last row repeats one value three times.
        TColor wall, start, finish;
    } cases[] = {
        {{"--size", "301x203", "--corridor", "3", "--wall", "2", "--braid", "30"}, 301, 203, 0x800000, clLime, clRed},
        {{"--cells=7x5", "--corridor=10", "--wall=3", "--carving=branching", "--format=rle8"}, 94, 68, 0x800000, clLime,
         clRed},
        {{"--cells", "9x9", "--carving", "spiral", "--colors", "#000000,FFA000,0000FF,FFFFF0", "--format", "8"}, 9 * 16 + 4,
         9 * 16 + 4, 0, rgb(255, 160, 0), rgb(0, 0, 255)},
        {{"--cells", "6x6", "--layout", "diagonal", "--corridor", "6", "--wall", "2", "--format", "4"}, 59, 59,
         0x800000, clLime, clRed},
        {{"--cells", "8x3", "--corridor", "4-9", "--same-keys", "--format", "24-top-down"}, 0, 0, 0x800000, 0x800000,
         0x800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.push_back(path("a.bmp"));
        ASSERT_EQ(run(args).status, 0);
        // The same arguments with another name: the bytes may depend on the options and the seed,
        // never on the file name or the moment of the run.
        args.back() = path("b.bmp");
        ASSERT_EQ(run(args).status, 0);
        EXPECT_EQ(readFile(path("a.bmp")), readFile(path("b.bmp")));
        const Picture p = loadPictureFromFile(path("a.bmp"));
        // A width of 0 marks a row whose size is not checked, here the one with a corridor range
        // of 4-9, where no single corridor width gives the sum.
        if (c.width) {
            EXPECT_EQ(p.width(), c.width);
            EXPECT_EQ(p.height(), c.height);
        }
        // The first three pixels of row 0 hold the colours of wall, start and finish, in that
        // order. Reading them through the game's own loader covers every format in the table, the
        // top-down one included, with the same coordinates.
        EXPECT_EQ(p.pixel(0, 0), c.wall);
        EXPECT_EQ(p.pixel(1, 0), c.start);
        EXPECT_EQ(p.pixel(2, 0), c.finish);
        EXPECT_EQ(runProcess({CHECK_PROGRAM, path("a.bmp")}).status, 0);
    }
    // Another seed, another maze.
    ASSERT_EQ(run({"--seed", "8", path("a.bmp")}).status, 0);
    // This is 2^64 - 1, the largest seed a 64-bit number holds; the usage errors below refuse the
    // next one up.
    ASSERT_EQ(run({"--seed", "18446744073709551615", path("b.bmp")}).status, 0);
    EXPECT_NE(readFile(path("a.bmp")), readFile(path("b.bmp")));
}

// Each bad command line must end with status 64, a message under the program's name, a pointer to
// --help, and nothing on standard output or in the folder.
TEST_F(Generator, UsageErrorsEndWith64AndSayWhy)
{
    const std::string out = path("out.bmp");
    // The message is searched for anywhere in standard error, so a row may give just the telling
    // part of it. Most rows also carry a valid output name, so that the fault named in the row is
    // the one reported and not a missing file.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "no output file given"},
        {{out, path("two.bmp")}, "one output file only, not 2"},
        {{"--frobnicate", out}, "unknown option --frobnicate"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1", out}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616", out}, "--seed takes a whole number"},
        {{"--corridor", "0", out}, "the corridor must be at least 1 pixel wide, not 0"},
        {{"--wall", "0", out}, "the wall must be at least 1 pixel thick, not 0"},
        {{"--wall", "2x", out}, "--wall takes a whole number, not '2x'"},
        {{"--size", "40000x100", out}, "beyond the largest the game opens"},
        {{"--size", "640", out}, "--size takes WIDTHxHEIGHT, such as 640x480, not '640'"},
        {{"--size", "5x5", out}, "5 x 5 pixels is smaller than one cell with its walls"},
        {{"--cells", "1x1", out}, "a maze needs at least 2 cells"},
        {{"--cells", "3x3", "--size", "100x100", out}, "give the size in cells or in pixels, not both"},
        {{"--braid", "150", out}, "a percentage from 0 to 100, not 150"},
        {{"--carving", "random", out}, "--carving is winding, branching or spiral, not 'random'"},
        {{"--layout", "round", out}, "--layout is square or diagonal, not 'round'"},
        {{"--format", "32", out}, "--format is 24, 24-top-down, 8, 4 or rle8, not '32'"},
        {{"--colors", "000000,00FF00", out}, "--colors takes three or four colours"},
        {{"--colors", "000000,00FF00,red", out}, "--colors takes colours as RRGGBB, such as 000080, not 'red'"},
        {{"--colors", "000000,000001,FF0000", out}, "the start colour #000001 is too close to the wall colour"},
        {{"-"}, "'-': a maze cannot be written to standard output; give a file name"},
        {{""}, "an empty file name was given"},
        {{path("maze.png")}, ": the name must end in .bmp, the one kind of file the game opens as a maze"},
        {{"--", "--help"}, "--help: the name must end in .bmp"},
        // The value quoted as typed, the grammar the checker's.
        {{"--corridor", "-1", out}, "--corridor takes a whole number, or N-M such as 4-9, not '-1'"},
        {{"--seed=1", "--seed", "2", out}, "--seed was given more than once"},
        {{"--same-keys=yes", out}, "--same-keys takes no value, but was given 'yes'"},
        {{"--see", "7", out}, "unknown option --see"},
        // A set: 1 to 99 mazes, each name of it one that can be written.
        {{"--count", "0", out}, "--count takes a number of mazes from 1 to 99, not '0'"},
        {{"--count", "100", out}, "--count takes a number of mazes from 1 to 99, not '100'"},
        {{"--count", "2", path("maze.png")}, ": with --count the name must end in .bmp, the number goes before it"},
        {{"--count", "2", "-"}, "'-': a maze cannot be written to standard output; give a file name"},
        {{"--difficulty", "child", out}, "--difficulty is easy, medium or hard, not 'child'"},
        {{"--difficulty", "easy", "--corridor", "0", out}, "the corridor must be at least 1 pixel wide, not 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err.rfind("trulimek-generate: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line and where to look.
        EXPECT_EQ(r.err.substr(r.err.find('\n')), "\ntry 'trulimek-generate --help'\n") << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // Nothing was written for any of them.
    EXPECT_TRUE(contents().empty());
}

// Help wins over mistakes in the same command line: "--wall 0" and the name "x.png" would each be
// refused without it. After "--" it is no longer an option, as the usage errors above show with
// "--help" taken for a file name.
TEST_F(Generator, HelpAndVersionWhereverTheyStand)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"--wall", "0", "--help"}, {"-h", "x.png"}}) {
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 0) << testing::PrintToString(args);
        EXPECT_EQ(r.out.rfind("usage: trulimek-generate", 0), 0u) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const ProcessResult r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // The version macro is a string literal joined to its neighbours at compile time, and the
    // comparison is exact, so an extra line or a missing newline fails.
    EXPECT_EQ(r.out, "trulimek-generate " TRULIMEK_VERSION "\n");
    EXPECT_TRUE(contents().empty());
}

// Standard output under any name is refused as '-' is: the summary printed
// there would go into the picture.
TEST_F(Generator, StandardOutputIsNoPlaceForTheMaze)
{
#ifdef _WIN32
    GTEST_SKIP() << "no name for standard output on Windows";
#else
    // Three names for descriptor 1 of the process that opens them. None ends in .bmp, yet the
    // message must be the one about standard output, not the one about the name's ending.
    for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = run({"--cells", "4x3", name});
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err, "trulimek-generate: '" + name
                             + "': a maze cannot be written to standard output; give a file name\n"
                               "try 'trulimek-generate --help'\n");
        EXPECT_TRUE(r.out.empty());
    }
    // Standard output sent to the very file named, or to one of a set, of
    // which then none is written.
    ProcessOptions toFile;
    // Here the name looks like any other .bmp, and it is standard output only because the
    // redirection leads to that same file. The file exists before the program starts, so the check
    // is that it stays empty.
    toFile.output = dir_ / "p.bmp";
    const ProcessResult r = run({"--cells", "4x3", toFile.output.string()}, toFile);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("a maze cannot be written to standard output"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(toFile.output), "");
    // The clash is with the last of the three names. If each name were checked just before its own
    // file was written, set-01.bmp and set-02.bmp would already be there; the listing at the end
    // shows that they are not.
    toFile.output = dir_ / "set-03.bmp";
    const ProcessResult set = run({"--cells", "4x3", "--count", "3", path("set.bmp")}, toFile);
    EXPECT_EQ(set.status, 64);
    // Built by appending: GCC 12 at -O3 takes "literal" + string for an
    // overlapping copy (-Wrestrict).
    std::string refused = "'";
    refused += path("set-03.bmp");
    refused += "': a maze cannot be written to standard output";
    EXPECT_NE(set.err.find(refused), std::string::npos) << set.err;
    EXPECT_EQ(contents(), (std::vector<std::string>{"p.bmp", "set-03.bmp"}));
#endif
}

// Names with spaces, letters beyond ASCII, a leading dash, capitals.
TEST_F(Generator, OddNamesAreWrittenAsGiven)
{
    // "LOUD.BMP" shows that the required ending is accepted in capitals too.
    for (const std::string name : {"a maze with spaces.bmp", "bludiště č. 1.bmp", "-dash.bmp", "LOUD.BMP"}) {
        SCOPED_TRACE(name);
        const std::string out = path(name);
        const ProcessResult r = run({"--cells", "4x3", "--", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind(out + ": ", 0), 0u) << r.out;
        // The name goes back through char8_t for the same reason as in path(): the lookup must
        // read it as UTF-8.
        EXPECT_TRUE(fs::is_regular_file(fs::path(std::u8string(out.begin(), out.end()))));
        EXPECT_EQ(runProcess({CHECK_PROGRAM, out}).status, 0);
    }
}

// A failed write keeps what was there and leaves no part of the new file.
TEST_F(Generator, OutputsThatCannotBeWritten)
{
    // A folder whose name ends in .bmp gets past the check of the name, so the failure is one of
    // writing, with status 2 and not 64.
    fs::create_directory(dir_ / "folder.bmp");
    const std::string old = path("old.bmp");
    {
        // The temporary stream closes at the end of the statement, so the old contents are on disk
        // before the folder is listed and the program runs.
        std::ofstream(old) << "old";
    }
    const std::vector<std::string> before = contents();
    // In turn: the target is a folder, its parent does not exist, and its parent is a file and not
    // a folder.
    std::vector<std::string> unwritable = {path("folder.bmp"), path("no-such-folder/out.bmp"),
                                           path("old.bmp/inside.bmp")};
#ifndef _WIN32
    // This device opens normally and then fails each write for lack of space, so it reaches the
    // failure in the middle of writing that the other names do not.
    unwritable.push_back("/dev/full");
#endif
    for (const std::string& out : unwritable) {
        SCOPED_TRACE(out);
        const ProcessResult r = run({"--cells", "4x3", out});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("trulimek-generate: cannot write " + out + ": ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
        // Comparing the full listing also catches a temporary file left beside the target.
        EXPECT_EQ(contents(), before);
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.bmp"));
    EXPECT_EQ(readFile(old), "old");
    // An old file is replaced whole.
    ASSERT_EQ(run({"--cells", "4x3", old}).status, 0);
    // "BM" are the first two bytes of a BMP file, enough to tell the new contents from "old".
    EXPECT_EQ(readFile(old).substr(0, 2), "BM");
}

// A set: the names numbered with two digits, so that they sort; file k with
// the given seed plus k - 1, wrapping past the largest; each one the maze
// its own seed writes alone, and the command run again the same set.
TEST_F(Generator, ASetIsNumberedAndEachFileHasItsSeed)
{
    // Rows without --seed expect the set to start at seed 1.
    const struct {
        std::vector<std::string> args;
        int count;
        std::uint64_t firstSeed;
    } cases[] = {
        {{"--count", "1"}, 1, 1},
        {{"--count=3", "--seed", "7", "--difficulty", "hard"}, 3, 7},
        {{"--seed", "18446744073709551614", "--count", "3", "--cells", "5x4"}, 3, 18446744073709551614u},
        {{"--count", "99", "--cells", "2x2", "--corridor", "2", "--wall", "1"}, 99, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The sets share the base name "class", and the listing is compared whole, so files of the
        // previous row would count as extra ones.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::vector<std::string> args = c.args;
        args.push_back(path("class.bmp"));
        const ProcessResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        std::vector<std::string> names;
        std::vector<std::uint64_t> seeds;
        for (int k = 1; k <= c.count; ++k) {
            // The number goes before the ending and is padded to two digits whatever the size of
            // the set: file 3 is class-03.bmp even in a set of three.
            names.push_back((k < 10 ? "class-0" : "class-") + std::to_string(k) + ".bmp");
            // Unsigned addition wraps in the test as it must in the program: from
            // 18446744073709551614 the three seeds are that number, 18446744073709551615 and 0.
            seeds.push_back(c.firstSeed + std::uint64_t(k - 1));
        }
        ASSERT_EQ(contents(), names);
        // One summary line a file, in order, with the seed to make it again.
        std::istringstream lines(r.out);
        std::string line;
        // The loop also stops when the lines run out, so a summary that is too short is caught by
        // the count of newlines after it.
        for (std::size_t k = 0; k < names.size() && std::getline(lines, line); ++k) {
            EXPECT_EQ(line.rfind(path(names[k]) + ": ", 0), 0u) << line;
            EXPECT_NE(line.find(" cells, seed " + std::to_string(seeds[k]) + "; "), std::string::npos) << line;
        }
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.count) << r.out;
        // The first and the last alone, from the seed shown.
        for (const std::size_t k : {std::size_t(0), names.size() - 1}) {
            // Rebuilds the row's options without its seed and count, skipping the value that
            // follows as a word of its own. "--count=3 --seed 7 --difficulty hard" becomes
            // "--difficulty hard", to which the last file's seed, 9, is added. Just --count is
            // looked for in its "=" form, so a row that wrote "--seed=7" would end up giving the
            // seed twice, which is a usage error.
            std::vector<std::string> alone;
            for (std::size_t i = 0; i < c.args.size(); ++i) {
                if (c.args[i] == "--seed" || c.args[i] == "--count")
                    ++i;
                else if (!c.args[i].starts_with("--count="))
                    alone.push_back(c.args[i]);
            }
            alone.insert(alone.end(), {"--seed", std::to_string(seeds[k]), path("alone.bmp")});
            ASSERT_EQ(run(alone).status, 0);
            EXPECT_EQ(readFile(path("alone.bmp")), readFile(path(names[k]))) << names[k];
            EXPECT_EQ(runProcess({CHECK_PROGRAM, path(names[k])}).status, 0) << names[k];
        }
        // It has to go before the listing is compared with the names of the set again.
        fs::remove(path("alone.bmp"));
        // Again, the same files: an old set is replaced whole.
        const std::string first = readFile(path(names.front()));
        // Spoiling the first file makes the comparison mean something: without it, a second run
        // that wrote nothing would pass.
        std::ofstream(path(names.front()), std::ios::trunc) << "old";
        ASSERT_EQ(run(args).status, 0);
        EXPECT_EQ(readFile(path(names.front())), first);
        EXPECT_EQ(contents(), names);
    }
}

// A difficulty is its cells, corridor and braid: the same maze as those
// options given alone, an option given beside it winning over its value.
TEST_F(Generator, ADifficultyIsANamedSetOfOptions)
{
    // The left column must write the same bytes as the right one. The fourth row puts --braid
    // before --difficulty and still expects it to win, so the order does not matter. In the last
    // row --size takes the place of the difficulty's cells, where --cells and --size typed
    // together are refused as a usage error.
    const struct {
        std::vector<std::string> difficulty;
        std::vector<std::string> options;
    } cases[] = {
        {{"--difficulty", "easy"}, {"--cells", "10x7", "--corridor", "40", "--braid", "50"}},
        {{"--difficulty", "medium"}, {"--cells", "24x16", "--corridor", "20", "--braid", "15"}},
        {{"--difficulty", "hard"}, {"--cells", "60x40", "--corridor", "8"}},
        {{"--braid", "0", "--difficulty", "easy"}, {"--cells", "10x7", "--corridor", "40"}},
        {{"--difficulty", "easy", "--corridor", "20-30", "--wall", "6"},
         {"--cells", "10x7", "--corridor", "20-30", "--wall", "6", "--braid", "50"}},
        {{"--difficulty", "medium", "--size", "300x200"}, {"--size", "300x200", "--corridor", "20", "--braid", "15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.difficulty));
        std::vector<std::string> a = c.difficulty;
        // Both sides need the same seed, or the files would differ whatever the options did.
        a.insert(a.end(), {"--seed", "3", path("a.bmp")});
        std::vector<std::string> b = c.options;
        b.insert(b.end(), {"--seed", "3", path("b.bmp")});
        ASSERT_EQ(run(a).status, 0);
        ASSERT_EQ(run(b).status, 0);
        EXPECT_EQ(readFile(path("a.bmp")), readFile(path("b.bmp")));
        const ProcessResult check = runProcess({CHECK_PROGRAM, path("a.bmp")});
        EXPECT_NE(check.out.find("playable, no warnings"), std::string::npos) << check.out;
    }
}

// Every name of a set is checked before any is written; a file that fails
// when written stops the set, the mazes before it kept and named.
TEST_F(Generator, ASetStopsAtTheFileThatCannotBeWritten)
{
    // The obstacle stands at the second name, yet "0 of 3" is expected: it is found while the
    // names are checked, before set-01.bmp is written.
    fs::create_directory(dir_ / "set-02.bmp");
    const ProcessResult folder = run({"--cells", "4x3", "--count", "3", path("set.bmp")});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "trulimek-generate: cannot write " + path("set-02.bmp")
                              + ": it is a folder\ntrulimek-generate: 0 of 3 mazes written\n");
    EXPECT_TRUE(folder.out.empty());
    EXPECT_EQ(contents(), std::vector<std::string>{"set-02.bmp"});

    // With the whole folder missing, the first name of the set is the one reported.
    const ProcessResult noFolder = run({"--cells", "4x3", "--count", "2", path("none/set.bmp")});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.err.rfind("trulimek-generate: cannot write " + path("none/set-01.bmp") + ": ", 0), 0u)
        << noFolder.err;

#ifndef _WIN32
    // Known only when written: a read-only file, kept as it was.
    fs::remove(dir_ / "set-02.bmp");
    {
        std::ofstream(path("set-02.bmp")) << "old";
    }
    // Removing the file later depends on the rights of its folder, not on its own, so TearDown can
    // still clear it away.
    fs::permissions(dir_ / "set-02.bmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProcessResult readOnly = run({"--cells", "4x3", "--count", "3", path("set.bmp")});
    EXPECT_EQ(readOnly.status, 2);
    // The mazes kept are named as a range, first to last, so a single one shows the same name at
    // both ends.
    EXPECT_EQ(readOnly.err, "trulimek-generate: cannot write " + path("set-02.bmp")
                                + ": the file is read-only (make it writable to replace it)\n"
                                  "trulimek-generate: 1 of 3 mazes written, "
                                + path("set-01.bmp") + " to " + path("set-01.bmp") + "\n");
    EXPECT_EQ(readOnly.out.rfind(path("set-01.bmp") + ": ", 0), 0u) << readOnly.out;
    // No set-03.bmp: the set ends at the failure and does not go on to the next name.
    EXPECT_EQ(contents(), (std::vector<std::string>{"set-01.bmp", "set-02.bmp"}));
    EXPECT_EQ(readFile(path("set-02.bmp")), "old");
    EXPECT_EQ(runProcess({CHECK_PROGRAM, path("set-01.bmp")}).status, 0);
#endif
}

// Standard output that cannot be written is a failure, said on standard error.
TEST_F(Generator, StandardOutputThatCannotBeWritten)
{
    ProcessOptions closed;
    closed.outputClosed = true;
    std::vector<std::pair<ProcessOptions, std::string>> outputs = {{closed, ""}};
#ifndef _WIN32
    ProcessOptions full;
    full.output = "/dev/full";
    // A closed output and a full device fail with different system errors, and each cause is
    // passed on to the check of the message.
    outputs = {{closed, "Broken pipe"}, {full, "No space left on device"}};
#endif
    // Help and version are tried as well as a maze, since a command that does nothing but print
    // has failed when its text is lost.
    for (const auto& [options, cause] : outputs)
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{path("out.bmp")}, {"--help"}, {"--version"}}) {
            SCOPED_TRACE(testing::PrintToString(args) + " " + cause);
            const ProcessResult r = run(args, options);
            EXPECT_EQ(r.status, 2);
            expectStandardOutputFailure(r.err, "trulimek-generate", cause);
        }
}

} // namespace
