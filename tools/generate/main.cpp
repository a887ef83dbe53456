// trulimek-generate: writes a new maze the game can play, proven playable
// by the route the generator measures on the picture itself.

#include "tools/common/CommandLine.h"
#include "tools/common/SafeFile.h"
#include "tools/common/StandardOutput.h"
#include "generate/FormatNames.h"
#include "generate/Generate.h"
#include "game/writer/BmpWriter.h"
#include "game/loader/PictureLoader.h"

#include <charconv>
#include <filesystem>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view program = "trulimek-generate";

enum Status { statusWritten = 0, statusFailed = 2, statusUsage = 64 };

constexpr std::string_view usage =
    "usage: trulimek-generate [OPTION]... OUT.bmp\n"
    "Writes a new maze, with a closed border, its key colours in the first\n"
    "three pixels and the start and finish far apart along the passages.\n"
    "  --size WxH        the picture's size in pixels (default 640x480)\n"
    "  --cells WxH       the size in cells instead\n"
    "  --corridor N[-M]  corridor width in pixels (default 12); N-M: each row\n"
    "                    and column of cells a width from N to M (with --cells)\n"
    "  --wall N          wall thickness in pixels (default 4)\n"
    "  --seed N          the random seed, 0 to 18446744073709551615 (default 1)\n"
    "  --braid P         open P percent of the dead ends into loops (default 0)\n"
    "  --carving KIND    winding (long corridors, default), branching (many\n"
    "                    short dead ends) or spiral\n"
    "  --layout KIND     square (default) or diagonal (passages at 45 degrees;\n"
    "                    corridor and wall at least 2, size in cells)\n"
    "  --colors W,S,F[,FLOOR]\n"
    "                    wall, start, finish and floor colours as RRGGBB\n"
    "                    (default 000080,00FF00,FF0000,EBEBE1)\n"
    "  --same-keys       all three key pixels in the wall colour: the game's\n"
    "                    own green start and red finish\n"
    "  --format FORMAT   24 (default), 24-top-down, 8, 4 or rle8\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "Exit status: 0 written, 2 the maze or standard output could not be\n"
    "written, 64 usage error (an unknown option, a value out of bounds).\n";

using tools::UsageError;

struct Options {
    generate::Params params;
    generate::BmpFormat format = generate::BmpFormat::rgb24;
    bool help = false;
    bool version = false;
    std::string out;
};

template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::int32_t number(std::string_view option, std::string_view text)
{
    std::int32_t value = 0;
    if (!parseNumber(text, value))
        throw UsageError{std::string(option) + " takes a whole number, not '" + std::string(text) + "'"};
    return value;
}

generate::Size size(std::string_view option, std::string_view text)
{
    const std::size_t x = text.find_first_of("xX");
    generate::Size s;
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), s.width)
        || !parseNumber(text.substr(x + 1), s.height))
        throw UsageError{std::string(option) + " takes WIDTHxHEIGHT, such as 640x480, not '" + std::string(text) + "'"};
    return s;
}

TColor color(std::string_view text)
{
    if (text.starts_with('#'))
        text.remove_prefix(1);
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (text.size() != 6 || ec != std::errc() || end != text.data() + text.size())
        throw UsageError{"--colors takes colours as RRGGBB, such as 000080, not '" + std::string(text) + "'"};
    return rgb(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
}

generate::Colors colors(std::string_view text)
{
    std::vector<TColor> list;
    for (std::size_t at = 0;;) {
        const std::size_t comma = text.find(',', at);
        list.push_back(color(text.substr(at, comma == std::string_view::npos ? comma : comma - at)));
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

bool endsWithBmp(std::string_view name)
{
    return pictureExtensionLowerCase(name) == "bmp";
}

// A device or a pipe (/dev/null, /dev/full) is written to as it is, whatever its name.
bool isDevice(const std::string& name)
{
    std::error_code ec;
    const auto type = std::filesystem::status(name, ec).type();
    return !ec && (type == std::filesystem::file_type::character || type == std::filesystem::file_type::fifo
                   || type == std::filesystem::file_type::block);
}

Options parse(const std::vector<std::string>& argv)
{
    const std::size_t argc = argv.size();
    Options o;
    for (std::size_t i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--version")
            o.version = true;
    }
    if (o.help || o.version)
        return o;

    std::vector<std::string> names;
    bool optionsEnd = false;
    generate::Params& p = o.params;
    for (std::size_t i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnd || arg == "-" || !arg.starts_with("-")) {
            names.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg == "--same-keys") {
            p.sameKeys = true;
            continue;
        }
        // Every other option takes a value, in the next word or after "=".
        std::string_view name = arg;
        std::string_view value;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw UsageError{std::string(arg) + " needs a value"};
        }
        if (name == "--size")
            p.pixels = size(name, value);
        else if (name == "--cells")
            p.cells = size(name, value);
        else if (name == "--corridor") {
            const std::size_t dash = value.find('-');
            p.corridor = number(name, value.substr(0, dash));
            if (dash != std::string_view::npos)
                p.corridorMax = number(name, value.substr(dash + 1));
        } else if (name == "--wall")
            p.wall = number(name, value);
        else if (name == "--seed") {
            if (!parseNumber(value, p.seed))
                throw UsageError{"--seed takes a whole number from 0 to 18446744073709551615, not '"
                                 + std::string(value) + "'"};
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
                throw UsageError{"--carving is winding, branching or spiral, not '" + std::string(value) + "'"};
        } else if (name == "--layout") {
            if (value == "square")
                p.layout = generate::Layout::square;
            else if (value == "diagonal")
                p.layout = generate::Layout::diagonal;
            else
                throw UsageError{"--layout is square or diagonal, not '" + std::string(value) + "'"};
        } else if (name == "--colors" || name == "--colours")
            p.colors = colors(value);
        else if (name == "--format") {
            if (!generate::formatByName(value, o.format))
                throw UsageError{"--format is 24, 24-top-down, 8, 4 or rle8, not '" + std::string(value) + "'"};
        } else
            throw UsageError{"unknown option " + std::string(name)};
    }
    if (names.empty())
        throw UsageError{"no output file given"};
    if (names.size() > 1)
        throw UsageError{"one output file only, not " + std::to_string(names.size())};
    o.out = names.front();
    if (o.out.empty())
        throw UsageError{"an empty file name was given"};
    if (o.out == "-")
        throw UsageError{"'-': a maze cannot be written to standard output; give a file name"};
    if (!endsWithBmp(o.out) && !isDevice(o.out))
        throw UsageError{o.out + ": the name must end in .bmp, the one kind of file the game opens as a maze"};
    try {
        generate::pictureSize(p);
    } catch (const generate::BadParameters& e) {
        throw UsageError{e.what()};
    }
    return o;
}

std::string summary(const Options& o, const generate::Maze& m)
{
    using std::to_string;
    return o.out + ": " + to_string(m.picture.width()) + " x " + to_string(m.picture.height()) + " pixels, "
           + to_string(m.cells.width) + " x " + to_string(m.cells.height) + " cells, seed "
           + to_string(o.params.seed) + "; route " + to_string(m.routeCells) + " cells, " + to_string(m.routeSteps)
           + " steps; " + to_string(m.deadEnds) + " dead ends\n";
}

} // namespace

int main(int argc, char** argv)
{
    tools::useUnicodeStandardError();
    tools::StandardOutput out;
    const std::optional<Options> parsed = tools::parseCommandLine(program, argc, argv, parse);
    if (!parsed)
        return statusUsage;
    const Options& options = *parsed;
    if (options.help)
        return tools::printUsage(out, program, usage, statusWritten);
    if (options.version)
        return tools::printVersion(out, program, TRULIMEK_VERSION, statusWritten);

    try {
        const generate::Maze maze = generate::generateMaze(options.params);
        const generate::Colors& c = options.params.colors;
        const std::vector<TColor> palette{c.wall, c.floor, c.start, c.finish};
        tools::writeFileSafely(options.out,
                               [&](const ByteSink& put) { writeBmp(maze.picture, options.format, palette, put); });
        out.put(summary(options, maze));
    } catch (const tools::WriteError& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return statusFailed;
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": " << options.out << ": not enough memory for the maze\n";
        return statusFailed;
    } catch (const std::exception& e) {
        std::cerr << program << ": " << options.out << ": " << e.what() << '\n';
        return statusFailed;
    }
    return tools::statusAfterFlush(out, program, statusWritten);
}

