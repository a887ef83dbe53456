#include "GenerateOptions.h"

#include "tools/common/SafeFile.h"
#include "generate/Messages.h"
#include "game/loader/PictureLoader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools::generator {

namespace {

constexpr std::array<Option, 11> options{{
    {.name = "--size", .value = "WxH", .help = "the picture's size in pixels (default 640x480)"},
    {.name = "--cells", .value = "WxH", .help = "the size in cells instead"},
    {.name = "--corridor",
     .value = "N[-M]",
     .help = "corridor width in pixels (default 12); N-M: each row\n"
             "and column of cells a width from N to M (with --cells)"},
    {.name = "--wall", .value = "N", .help = "wall thickness in pixels (default 4)"},
    {.name = "--seed", .value = "N", .help = "the random seed, 0 to 18446744073709551615 (default 1)"},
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
    if (x == std::string_view::npos || !wholeNumber(text.substr(0, x), s.width)
        || !wholeNumber(text.substr(x + 1), s.height))
        throw badValue(option, "WIDTHxHEIGHT, such as 640x480", text);
    return s;
}

// N or N-M, the whole value quoted when either is no number.
void corridor(std::string_view text, generate::Params& p)
{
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
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // An empty colour between two commas is quoted with the rest round it.
    if (hex.size() != 6 || ec != std::errc() || end != hex.data() + hex.size())
        throw badValue("--colors", "colours as RRGGBB, such as 000080", text.empty() ? all : text);
    return rgb(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
}

generate::Colors colors(std::string_view text)
{
    std::vector<TColor> list;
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
    if (list.size() == 4)
        c.floor = list[3];
    return c;
}

bool endsWithBmp(std::string_view name) { return pictureExtensionLowerCase(name) == "bmp"; }

// A device or a pipe (/dev/null, /dev/full) is written to as it is, whatever its name.
bool isDevice(const std::string& name)
{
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
    if (name == "--size")
        p.pixels = size(name, value);
    else if (name == "--cells")
        p.cells = size(name, value);
    else if (name == "--corridor")
        corridor(value, p);
    else if (name == "--wall")
        p.wall = number(name, value);
    else if (name == "--seed") {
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

} // namespace

const Tool tool{
    .program = "trulimek-generate",
    .options = options,
    .synopsis = "usage: trulimek-generate [OPTION]... OUT.bmp\n"
                "Writes a new maze, with a closed border, its key colours in the first\n"
                "three pixels and the start and finish far apart along the passages.\n",
    .helpColumn = 20,
    .epilogue = "Exit status: 0 written, 2 the maze or standard output could not be\n"
                "written, 64 usage error (an unknown option, a value out of bounds).\n",
};

Options interpret(const Words& words)
{
    Options o;
    for (const GivenOption& given : words.options)
        apply(given, o);
    const std::vector<std::string>& names = words.operands;
    if (names.empty())
        throw UsageError{"no output file given"};
    if (names.size() > 1)
        throw UsageError{"one output file only, not " + std::to_string(names.size())};
    o.out = names.front();
    if (o.out.empty())
        throw UsageError{"an empty file name was given"};
    // The summary goes to standard output, so it would end up inside the
    // picture there, whatever name standard output is given.
    if (o.out == "-" || namesStandardOutput(o.out))
        throw UsageError{"'" + o.out + "': a maze cannot be written to standard output; give a file name"};
    if (!endsWithBmp(o.out) && !isDevice(o.out))
        throw UsageError{o.out + ": the name must end in .bmp, the one kind of file the game opens as a maze"};
    try {
        generate::pictureSize(o.params);
    } catch (const generate::BadParameters& e) {
        throw UsageError{e.what()};
    }
    return o;
}

} // namespace tools::generator
