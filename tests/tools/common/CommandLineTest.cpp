// The tools' one grammar, read by each tool's own table: what a command line
// comes to, or the exact mistake said.

#include "tools/common/CommandLine.h"
#include "tools/check/CheckOptions.h"
#include "tools/generate/GenerateOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using tools::Tool;
using tools::UsageError;

std::vector<std::string> withProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"program"};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// What the tool makes of a command line, in one line: "help" or "version";
// "error: " and the message for a mistake; otherwise the words read, each
// option as --name or --name=value, then "|" and the operands.
std::string outcome(const Tool& tool, const std::vector<std::string>& args)
{
    try {
        const tools::Words words = tools::readWords(tool.options, withProgram(args));
        if (words.help)
            return "help";
        if (words.version)
            return "version";
        if (&tool == &tools::checker::tool)
            tools::checker::interpret(words);
        else
            tools::generator::interpret(words);
        std::string shown;
        for (const tools::GivenOption& o : words.options) {
            const bool flag = o.name == "--json" || o.name == "--same-keys";
            shown += std::string(o.name) + (flag ? "" : "=" + o.value) + " ";
        }
        shown += "|";
        for (const std::string& operand : words.operands)
            shown += " " + operand;
        return shown;
    } catch (const UsageError& e) {
        return "error: " + e.message;
    }
}

// Both tools read their words by one grammar, each by its own table, and
// say the same mistake in the same words; a value either cannot take is
// quoted whole, as it was typed.
TEST(CommandLine, EveryToolReadsItsWordsByOneGrammar)
{
    const Tool& check = tools::checker::tool;
    const Tool& generate = tools::generator::tool;
    struct Case {
        const Tool& tool;
        std::vector<std::string> args;
        std::string outcome;
    };
    std::vector<Case> cases = {
        // A value after "=" or in the next word, in either tool.
        {check, {"--route=r.bmp", "a.bmp"}, "--route=r.bmp | a.bmp"},
        {check, {"--route", "r.bmp", "a.bmp"}, "--route=r.bmp | a.bmp"},
        {generate, {"--seed=7", "a.bmp"}, "--seed=7 | a.bmp"},
        {generate, {"--seed", "7", "a.bmp"}, "--seed=7 | a.bmp"},
        {check, {"a.bmp", "--json", "b.bmp"}, "--json | a.bmp b.bmp"},
        {generate, {"--same-keys", "--cells", "4x3", "x.bmp"}, "--same-keys --cells=4x3 | x.bmp"},
        // The next word is the value whatever it is; after "=" all of the
        // rest, an empty value and a further "=" too.
        {generate, {"--corridor", "-1", "a.bmp"}, "error: --corridor takes a whole number, or N-M such as 4-9, not '-1'"},
        {check, {"--route", "--json", "a.bmp"}, "error: --route needs a file name, not --json"},
        {check, {"--route", "--help"}, "error: --route needs a file name, not --help"},
        {check, {"--route=", "a.bmp"}, "error: --route was given an empty file name"},
        {generate, {"--colors=a=b", "x.bmp"}, "error: --colors takes colours as RRGGBB, such as 000080, not 'a=b'"},
        // Another name for an option reads as the table's own.
        {generate, {"--colours", "000000,00FF00,FF0000", "x.bmp"}, "--colors=000000,00FF00,FF0000 | x.bmp"},
        // "--" ends the options; "-" is an operand anywhere.
        {check, {"--", "--json", "-h", "--"}, "| --json -h --"},
        {check, {"--json", "-"}, "error: '-': a maze cannot be read from standard input; give its file name"},
        {generate, {"-"}, "error: '-': a maze cannot be written to standard output; give a file name"},
        {generate, {"--", "-maze.bmp"}, "| -maze.bmp"},
        // Help and version win over any mistake, wherever they stand
        // before "--"; help over version.
        {check, {"--frobnicate", "--help"}, "help"},
        {check, {"--json=yes", "-h", "--route"}, "help"},
        {generate, {"--seed=-1", "--version", "--seed"}, "version"},
        {generate, {"--version", "-h"}, "help"},
        {check, {"--", "--version"}, "| --version"},
        // Names in full: no abbreviation, no short form but -h.
        {check, {"--rou", "r.bmp", "a.bmp"}, "error: unknown option --rou"},
        {generate, {"--see=7", "a.bmp"}, "error: unknown option --see"},
        {check, {"-j", "a.bmp"}, "error: unknown option -j"},
        {generate, {"--frobnicate", "a.bmp"}, "error: unknown option --frobnicate"},
        // A value missing, a value given to a flag, an option twice.
        {check, {"a.bmp", "--route"}, "error: --route needs a file name"},
        {generate, {"a.bmp", "--seed"}, "error: --seed needs a value"},
        {check, {"--json=yes", "a.bmp"}, "error: --json takes no value, but was given 'yes'"},
        {generate, {"--same-keys=", "a.bmp"}, "error: --same-keys takes no value, but was given ''"},
        {check, {"--help=all"}, "error: --help takes no value, but was given 'all'"},
        {check, {"--json", "a.bmp", "--json"}, "error: --json was given more than once"},
        {check, {"--route=a", "--route", "b", "c"}, "error: --route was given more than once"},
        {generate, {"--colors", "a", "--colours", "b", "x"}, "error: --colours was given more than once"},
        // The first mistake is the one said, the grammar's before a value's.
        {generate, {"--nope", "--seed"}, "error: unknown option --nope"},
        {generate, {"--seed=x", "--same-keys=1", "--nope"}, "error: --same-keys takes no value, but was given '1'"},
        // Values quoted whole, as typed.
        {generate, {"--corridor=4-", "x.bmp"}, "error: --corridor takes a whole number, or N-M such as 4-9, not '4-'"},
        {generate, {"--corridor=4-x", "x.bmp"}, "error: --corridor takes a whole number, or N-M such as 4-9, not '4-x'"},
        {generate, {"--corridor=", "x.bmp"}, "error: --corridor takes a whole number, or N-M such as 4-9, not ''"},
        {generate, {"--seed", "-1", "x.bmp"}, "error: --seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {generate, {"--seed=+7", "x.bmp"}, "error: --seed takes a whole number from 0 to 18446744073709551615, not '+7'"},
        {generate,
         {"--seed", "18446744073709551616", "x.bmp"},
         "error: --seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {generate, {"--wall", " 3", "x.bmp"}, "error: --wall takes a whole number, not ' 3'"},
        {generate, {"--braid=2147483648", "x.bmp"}, "error: --braid takes a whole number, not '2147483648'"},
        {generate, {"--size", "640x", "x.bmp"}, "error: --size takes WIDTHxHEIGHT, such as 640x480, not '640x'"},
        {generate,
         {"--colors", "000000,00FF00,red", "x.bmp"},
         "error: --colors takes colours as RRGGBB, such as 000080, not 'red'"},
        {generate,
         {"--colours", "000000,,FF0000", "x.bmp"},
         "error: --colors takes colours as RRGGBB, such as 000080, not '000000,,FF0000'"},
        {generate, {"--carving=", "x.bmp"}, "error: --carving is winding, branching or spiral, not ''"},
        {generate, {"--format", "-8", "x.bmp"}, "error: --format is 24, 24-top-down, 8, 4 or rle8, not '-8'"},
        // A set and a difficulty read as any option; their values bounded
        // and named.
        {generate, {"--difficulty=easy", "--count", "3", "a.bmp"}, "--difficulty=easy --count=3 | a.bmp"},
        {generate, {"--count", "0", "a.bmp"}, "error: --count takes a number of mazes from 1 to 99, not '0'"},
        {generate, {"--count=100", "a.bmp"}, "error: --count takes a number of mazes from 1 to 99, not '100'"},
        {generate, {"--count", "-1", "a.bmp"}, "error: --count takes a number of mazes from 1 to 99, not '-1'"},
        {generate, {"--count", "2", "/dev/null"},
         "error: /dev/null: with --count the name must end in .bmp, the number goes before it"},
        {generate, {"--count", "2", "-"}, "error: '-': a maze cannot be written to standard output; give a file name"},
        {generate, {"--difficulty", "Easy", "a.bmp"}, "error: --difficulty is easy, medium or hard, not 'Easy'"},
        {generate, {"--difficulty", "hard", "--size", "300x200", "--cells", "4x4", "a.bmp"},
         "error: give the size in cells or in pixels, not both"},
        {check,
         {"--route=-", "a.bmp"},
         "error: --route -: a picture cannot be written to standard output; give a file name"},
    };
#ifndef _WIN32
    // Standard output under any of its names: the generator's summary would
    // go into the picture, as the checker's reports would.
    for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/../dev/stdout"})
        cases.push_back(
            {generate, {name}, "error: '" + name + "': a maze cannot be written to standard output; give a file name"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool.program) + " " + testing::PrintToString(c.args));
        EXPECT_EQ(outcome(c.tool, c.args), c.outcome);
    }
}

TEST(CommandLine, ValuesReachTheOptions)
{
    const tools::generator::Options g = tools::generator::interpret(tools::readWords(
        tools::generator::tool.options,
        withProgram({"--seed=18446744073709551615", "--corridor", "4-9", "--cells=8x3", "--colours=#000000,00FF00,FF0000,FFFFF0",
                     "--same-keys", "--format", "rle8", "--", "-maze.bmp"})));
    EXPECT_EQ(g.params.seed, 18446744073709551615u);
    EXPECT_EQ(g.params.corridor, 4);
    EXPECT_EQ(g.params.corridorMax, 9);
    EXPECT_EQ(g.params.cells, (generate::Size{8, 3}));
    EXPECT_EQ(g.params.colors, (generate::Colors{.wall = clBlack, .start = clLime, .finish = clRed, .floor = rgb(255, 255, 240)}));
    EXPECT_TRUE(g.params.sameKeys);
    EXPECT_EQ(g.format, generate::BmpFormat::rle8);
    EXPECT_EQ(g.out, "-maze.bmp");

    const tools::checker::Options c = tools::checker::interpret(
        tools::readWords(tools::checker::tool.options, withProgram({"--decoded=d.bmp", "--json", "--", "-m.bmp"})));
    EXPECT_TRUE(c.json);
    EXPECT_EQ(c.route, std::nullopt);
    EXPECT_EQ(c.decoded, "d.bmp");
    EXPECT_EQ(c.files, std::vector<std::string>{"-m.bmp"});
}

// A set's names and seeds follow from the given ones, the seeds wrapping
// past the largest; a difficulty's values give way to the options given
// beside it, its size in cells to a size in pixels.
TEST(CommandLine, ASetAndADifficultyReachTheOptions)
{
    const auto interpret = [](const std::vector<std::string>& args) {
        return tools::generator::interpret(tools::readWords(tools::generator::tool.options, withProgram(args)));
    };
    const tools::generator::Options set =
        interpret({"--count=3", "--seed=18446744073709551614", "--difficulty=hard", "--corridor=9", "set.BMP"});
    EXPECT_EQ(set.files, (std::vector<tools::generator::Output>{{"set-01.BMP", 18446744073709551614u},
                                                                 {"set-02.BMP", 18446744073709551615u},
                                                                 {"set-03.BMP", 0}}));
    EXPECT_EQ(set.params.cells, (generate::Size{60, 40}));
    EXPECT_EQ(set.params.corridor, 9);
    EXPECT_EQ(set.params.braid, 0);

    const tools::generator::Options one = interpret({"--braid", "0", "--difficulty", "easy", "a.bmp"});
    EXPECT_EQ(one.files, (std::vector<tools::generator::Output>{{"a.bmp", 1}}));
    EXPECT_EQ(one.params.cells, (generate::Size{10, 7}));
    EXPECT_EQ(one.params.corridor, 40);
    EXPECT_EQ(one.params.braid, 0);

    const tools::generator::Options sized = interpret({"--difficulty=medium", "--size=300x200", "--count=99", "m.bmp"});
    EXPECT_EQ(sized.params.cells, std::nullopt);
    EXPECT_EQ(sized.params.pixels, (generate::Size{300, 200}));
    EXPECT_EQ(sized.params.braid, 15);
    ASSERT_EQ(sized.files.size(), 99u);
    EXPECT_EQ(sized.files[9], (tools::generator::Output{"m-10.bmp", 10}));
    EXPECT_EQ(sized.files.back(), (tools::generator::Output{"m-99.bmp", 99}));
}

// The help lists the table's options, then --help and --version, each help
// from the column on, after a name too long for it on a line of its own;
// the tool's own lines before and after.
TEST(CommandLine, TheHelpIsMadeFromTheTable)
{
    const std::array<tools::Option, 2> table{{
        {.name = "--all", .value = "", .help = "every one"},
        {.name = "--name", .value = "LONG-VALUE", .help = "two lines\nof help"},
    }};
    const Tool tool{.program = "t", .options = table, .synopsis = "usage: t\n", .helpColumn = 10, .epilogue = "end\n"};
    EXPECT_EQ(tools::helpText(tool), "usage: t\n"
                                     "  --all   every one\n"
                                     "  --name LONG-VALUE\n"
                                     "          two lines\n"
                                     "          of help\n"
                                     "  --help  this text\n"
                                     "  --version\n"
                                     "          the program's version\n"
                                     "end\n");
}

// A word without a UTF-8 form is named by its own index, the program's name
// being word 0.
TEST(CommandLine, AWordThatIsNotUnicodeIsNamedByItsIndex)
{
    EXPECT_EQ(tools::notUnicode({2}), "word 2 of the command line is not valid Unicode");
#ifdef _WIN32
    const struct {
        std::vector<std::wstring> words;
        std::size_t invalid;
    } cases[] = {
        {{L"program", L"--route", L"a\xD800.bmp", L"b.bmp"}, 2},
        {{L"program", L"\xDC00"}, 1},
        {{L"program", L"ok.bmp", L"--seed", L"7", L"\xDFFF\xD800"}, 4},
    };
    for (const auto& c : cases) {
        std::vector<const wchar_t*> words;
        for (const std::wstring& w : c.words)
            words.push_back(w.c_str());
        try {
            tools::utf8Words(words.data(), words.size());
            ADD_FAILURE() << "no word refused, word " << c.invalid << " expected";
        } catch (const tools::InvalidArgument& e) {
            EXPECT_EQ(e.index, c.invalid);
        }
    }
    // A pair of surrogates is one letter, not a mistake.
    const wchar_t* const mouse[] = {L"program", L"\xD83D\xDC2D.bmp"};
    EXPECT_EQ(tools::utf8Words(mouse, 2), (std::vector<std::string>{"program", "\xF0\x9F\x90\xAD.bmp"}));
#endif
}

} // namespace
