/*
 * Turns the words read from the command line into one checked Options value, or throws UsageError
 * with the text to show. The difficulty is laid down first as a base, the count is read, and then
 * the options are applied in the order given, overwriting what the difficulty set. The output
 * names come next, since they depend on both the count and the seed. Last, the parameters are
 * tried as a whole by asking for the picture's size. No maze is made and no file written here, so
 * a usage error leaves the disk as it was.
 */
#include "GenerateOptions.h"

#include "tools/common/SafeFile.h"
#include "generate/Messages.h"
#include "game/loader/PictureLoader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools::generator {

namespace {

// A new row needs a branch in apply as well, which passes over a name it does not know without a
// word. The defaults in the help are text only: the real ones are those of generate::Params and
// Options.
constexpr std::array<Option, 13> options{{
    {.name = "--difficulty",
     .value = "LEVEL",
     .help = "easy (10x7 cells, corridor 40, braid 50), medium\n"
             "(24x16, 20, 15) or hard (60x40, 8, 0); an option given\n"
             "beside it wins over its value"},
    {.name = "--size", .value = "WxH", .help = "the picture's size in pixels (default 640x480)"},
    {.name = "--cells", .value = "WxH", .help = "the size in cells instead"},
    {.name = "--corridor",
     .value = "N[-M]",
     .help = "corridor width in pixels (default 12); N-M: each row\n"
             "and column of cells a width from N to M (with --cells)"},
    {.name = "--wall", .value = "N", .help = "wall thickness in pixels (default 4)"},
    {.name = "--seed", .value = "N", .help = "the random seed, 0 to 18446744073709551615 (default 1)"},
    {.name = "--count",
     .value = "N",
     .help = "N mazes, 1 to 99, in OUT-01.bmp, OUT-02.bmp ...: the\n"
             "first with the seed, each next with the one after it"},
    {.name = "--braid", .value = "P", .help = "open P percent of the dead ends into loops (default 0)"},
    {.name = "--carving",
     .value = "KIND",
     .help = "winding (long corridors, default), branching (many\n"
             "short dead ends) or spiral"},
    {.name = "--layout",
     .value = "KIND",
     .help = "square (default) or diagonal (passages at 45 degrees;\n"
             "corridor and wall at least 2, size in cells)"},
    {.name = "--colors",
     .value = "W,S,F[,FLOOR]",
     .help = "wall, start, finish and floor colours as RRGGBB\n"
             "(default 000080,00FF00,FF0000,EBEBE1)",
     .alias = "--colours"},
    {.name = "--same-keys",
     .value = "",
     .help = "all three key pixels in the wall colour: the game's\n"
             "own green start and red finish"},
    {.name = "--format", .value = "FORMAT", .help = "24 (default), 24-top-down, 8, 4 or rle8"},
}};

// A named set of the options that make a maze hard to walk: the number of
// cells, how wide a corridor the pointer has to keep within, and how many
// dead ends open into loops. Easy suits young children steering a mouse for
// the first time; hard is a long walk for an adult on a steady hand.
struct Difficulty {
    std::string_view name;
    generate::Size cells;
    std::int32_t corridor = 0;
    std::int32_t braid = 0;
};

// The same numbers stand in the help of --difficulty, and the names in applyDifficulty's error
// text, so a change here is made there too.
constexpr std::array<Difficulty, 3> difficulties{{
    {.name = "easy", .cells = {10, 7}, .corridor = 40, .braid = 50},
    {.name = "medium", .cells = {24, 16}, .corridor = 20, .braid = 15},
    {.name = "hard", .cells = {60, 40}, .corridor = 8, .braid = 0},
}};

// The first option of that name, or null when it was not given. The pointer leads into `words` and
// lasts only as long as its options do.
const GivenOption* given(const Words& words, std::string_view name)
{
    for (const GivenOption& option : words.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

// The difficulty's values, before the options given beside it replace them;
// a size in pixels replaces its size in cells.
void applyDifficulty(const Words& words, generate::Params& p)
{
    const GivenOption* option = given(words, "--difficulty");
    if (!option)
        return;
    const auto found = std::find_if(difficulties.begin(), difficulties.end(),
                                    [&](const Difficulty& d) { return d.name == option->value; });
    if (found == difficulties.end())
        throw badChoice(option->name, "easy, medium or hard", option->value);
    // Cells are held back because --size fills another field, p.pixels, and so would not overwrite
    // them. With "--difficulty hard --size 800x600" the cells stay unset, and only corridor 8 and
    // braid 0 are taken.
    if (!given(words, "--size"))
        p.cells = found->cells;
    // Set without looking, as apply later overwrites both when --corridor or --braid is given.
    p.corridor = found->corridor;
    p.braid = found->braid;
}

// Returns 0 when there is no --count, which outputs reads as a single maze under the plain name. A
// count of 0 typed by the user is therefore refused, not returned.
int mazeCount(const GivenOption* option)
{
    if (!option)
        return 0;
    int value = 0;
    if (!wholeNumber(option->value, value) || value < 1 || value > maxCount)
        throw badValue(option->name, "a number of mazes from 1 to " + std::to_string(maxCount), option->value);
    return value;
}

// Checks only that the text is a number; no bound is applied here, so a wall or braid out of range
// passes this step.
std::int32_t number(std::string_view option, std::string_view text)
{
    std::int32_t value = 0;
    if (!wholeNumber(text, value))
        throw badValue(option, "a whole number", text);
    return value;
}

generate::Size size(std::string_view option, std::string_view text)
{
    const std::size_t x = text.find_first_of("xX");
    generate::Size s;
    // The npos test must come first: npos + 1 wraps to 0, so "640" without an x would be read as
    // both width and height, 640x640.
    if (x == std::string_view::npos || !wholeNumber(text.substr(0, x), s.width)
        || !wholeNumber(text.substr(x + 1), s.height))
        throw badValue(option, "WIDTHxHEIGHT, such as 640x480", text);
    return s;
}

// N or N-M, the whole value quoted when either is no number.
void corridor(std::string_view text, generate::Params& p)
{
    // Without a dash the first substr takes the whole text and corridorMax is left alone. "4-9"
    // gives corridor 4 and corridorMax 9. In "-5" the minus counts as the dash, which leaves an
    // empty first number.
    const std::size_t dash = text.find('-');
    if (!wholeNumber(text.substr(0, dash), p.corridor)
        || (dash != std::string_view::npos && !wholeNumber(text.substr(dash + 1), p.corridorMax)))
        throw badValue("--corridor", "a whole number, or N-M such as 4-9", text);
}

TColor color(std::string_view text, std::string_view all)
{
    std::string_view hex = text;
    if (hex.starts_with('#'))
        hex.remove_prefix(1);
    // from_chars stops quietly at the first character that is no hex digit and is content with
    // fewer digits, so both the length and the end are checked. "0x1234" has six characters but
    // stops at the x, and is refused. Six digits also keep v within 24 bits.
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // An empty colour between two commas is quoted with the rest round it.
    if (hex.size() != 6 || ec != std::errc() || end != hex.data() + hex.size())
        throw badValue("--colors", "colours as RRGGBB, such as 000080", text.empty() ? all : text);
    // The casts keep the low byte of each shift: 00FF80 gives red 0, green 255, blue 128.
    return rgb(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
}

generate::Colors colors(std::string_view text)
{
    std::vector<TColor> list;
    // Each piece is converted before the pieces are counted, so a malformed colour is reported
    // ahead of a wrong number of them. After a trailing comma `at` equals the text's length, which
    // substr allows; the empty piece is then refused by color.
    for (std::size_t at = 0;;) {
        const std::size_t comma = text.find(',', at);
        list.push_back(color(text.substr(at, comma == std::string_view::npos ? comma : comma - at), text));
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    if (list.size() != 3 && list.size() != 4)
        throw UsageError{"--colors takes three or four colours: wall, start, finish and the floor"};
    generate::Colors c;
    c.wall = list[0];
    c.start = list[1];
    c.finish = list[2];
    // With three colours the floor keeps the default of generate::Colors.
    if (list.size() == 4)
        c.floor = list[3];
    return c;
}

bool endsWithBmp(std::string_view name) { return pictureExtensionLowerCase(name) == "bmp"; }

// A device or a pipe (/dev/null, /dev/full) is written to as it is, whatever its name.
bool isDevice(const std::string& name)
{
    // status follows links, so a link to a device counts as one. A missing file or a failed
    // look-up does not, and its name must then end in .bmp.
    std::error_code ec;
    const auto type = std::filesystem::status(name, ec).type();
    return !ec && (type == std::filesystem::file_type::character || type == std::filesystem::file_type::fifo
                   || type == std::filesystem::file_type::block);
}

void apply(const GivenOption& given, Options& o)
{
    generate::Params& p = o.params;
    const std::string_view name = given.name;
    const std::string_view value = given.value;
    // Applying the difficulty at its place in the line would undo options to its left: "--corridor
    // 15 --difficulty easy" must keep 15, not go to 40.
    if (name == "--difficulty" || name == "--count")
        return; // read before the rest
    if (name == "--size")
        p.pixels = size(name, value);
    else if (name == "--cells")
        p.cells = size(name, value);
    else if (name == "--corridor")
        corridor(value, p);
    else if (name == "--wall")
        p.wall = number(name, value);
    else if (name == "--seed") {
        // Read straight into p.seed, because number stops at 32 bits and seeds go up to 64.
        if (!wholeNumber(value, p.seed))
            throw badValue(name, generate::messages::seedKind, value);
    } else if (name == "--braid")
        p.braid = number(name, value);
    else if (name == "--carving") {
        if (value == "winding")
            p.carving = generate::Carving::winding;
        else if (value == "branching")
            p.carving = generate::Carving::branching;
        else if (value == "spiral")
            p.carving = generate::Carving::spiral;
        else
            throw badChoice(name, "winding, branching or spiral", value);
    } else if (name == "--layout") {
        if (value == "square")
            p.layout = generate::Layout::square;
        else if (value == "diagonal")
            p.layout = generate::Layout::diagonal;
        else
            throw badChoice(name, "square or diagonal", value);
    } else if (name == "--colors")
        p.colors = colors(value);
    else if (name == "--same-keys")
        p.sameKeys = true;
    else if (name == "--format") {
        if (!generate::formatByName(value, o.format))
            throw badChoice(name, "24, 24-top-down, 8, 4 or rle8", value);
    }
}

// "'NAME': ..." when a maze cannot go to the name: the summary goes to
// standard output, so it would end up inside the picture there, whatever
// name standard output is given.
void refuseStandardOutput(const std::string& name)
{
    if (name == "-" || namesStandardOutput(name))
        throw UsageError{"'" + name + "': a maze cannot be written to standard output; give a file name"};
}

// NAME.bmp as NAME-07.bmp, the extension as it was typed.
std::string numbered(const std::string& name, int k)
{
    // The name must already have passed endsWithBmp: a name shorter than four characters would
    // make this subtraction wrap round.
    const std::size_t dot = name.size() - 4;
    // Two digits hold k from 0 to 99, which is why maxCount may not grow without a change here.
    // For k = 7 they are '0' and '7', so maze.BMP becomes maze-07.BMP. The array has no closing
    // zero, hence the explicit length below.
    const char digits[] = {char('0' + k / 10), char('0' + k % 10)};
    return name.substr(0, dot) + "-" + std::string(digits, 2) + name.substr(dot);
}

std::vector<Output> outputs(const Options& o)
{
    if (o.count == 0) {
        refuseStandardOutput(o.out);
        // A device is excused from the extension only for a single maze; a numbered name made from
        // a device's name is no longer that device.
        if (!endsWithBmp(o.out) && !isDevice(o.out))
            throw UsageError{o.out + ": the name must end in .bmp, the one kind of file the game opens as a maze"};
        return {{o.out, o.params.seed}};
    }
    // Only the numbered names are written, but "-" says what it meant.
    if (o.out == "-")
        refuseStandardOutput(o.out);
    if (!endsWithBmp(o.out))
        throw UsageError{o.out + ": with --count the name must end in .bmp, the number goes before it"};
    std::vector<Output> files;
    // With seed 5 and a count of 3, out.bmp gives out-01.bmp with seed 5 up to out-03.bmp with
    // seed 7.
    for (int k = 1; k <= o.count; ++k) {
        // The seeds wrap round past the largest, as unsigned numbers do.
        files.push_back({numbered(o.out, k), o.params.seed + std::uint64_t(k - 1)});
        // The numbered name is the one opened, and it may lead to standard output, through a link
        // for instance, where the typed name does not.
        refuseStandardOutput(files.back().name);
    }
    return files;
}

} // namespace

// The epilogue repeats the exit statuses that main.cpp returns, so the two change together.
const Tool tool{
    .program = "trulimek-generate",
    .options = options,
    .synopsis = "usage: trulimek-generate [OPTION]... OUT.bmp\n"
                "Writes a new maze, with a closed border, its key colours in the first\n"
                "three pixels and the start and finish far apart along the passages;\n"
                "with --count, a numbered set of them.\n",
    .helpColumn = 20,
    .epilogue = "Exit status: 0 written, 2 the maze or standard output could not be\n"
                "written (of a set, the mazes before it are kept), 64 usage error (an\n"
                "unknown option, a value out of bounds).\n",
};

Options interpret(const Words& words)
{
    Options o;
    // Must run before the loop below, or the difficulty would replace the values given beside it.
    applyDifficulty(words, o.params);
    o.count = mazeCount(given(words, "--count"));
    for (const GivenOption& option : words.options)
        apply(option, o);
    const std::vector<std::string>& names = words.operands;
    if (names.empty())
        throw UsageError{"no output file given"};
    if (names.size() > 1)
        throw UsageError{"one output file only, not " + std::to_string(names.size())};
    o.out = names.front();
    if (o.out.empty())
        throw UsageError{"an empty file name was given"};
    o.files = outputs(o);
    try {
        // Called only for what it throws; the size itself is dropped. Bounds that depend on
        // several options can be judged only now, when all are in place, and a failure ends as a
        // usage error before the first maze is begun.
        generate::pictureSize(o.params);
    } catch (const generate::BadParameters& e) {
        throw UsageError{e.what()};
    }
    return o;
}

} // namespace tools::generator
