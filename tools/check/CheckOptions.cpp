#include "CheckOptions.h"

#include "game/loader/PictureLoader.h"
#include "tools/common/SafeFile.h"

#include <array>

namespace tools::checker {

namespace {

constexpr std::array<Option, 3> options{{
    {.name = "--json", .value = "", .help = "one JSON array on standard output, an object per file"},
    {.name = "--route",
     .value = "OUT",
     .help = "write the maze with the shortest route drawn over it",
     .needs = "a file name"},
    {.name = "--decoded", .value = "OUT", .help = "write the picture as loaded, as a 24-bit BMP", .needs = "a file name"},
}};

std::string checkedFileName(std::string_view name)
{
    if (name.empty())
        throw UsageError{"an empty file name was given"};
    if (name == "-")
        throw UsageError{"'-': a maze cannot be read from standard input; give its file name"};
    return std::string(name);
}

// A name whose extension says another kind of picture.
bool namesOtherPicture(std::string_view name)
{
    const std::string ext = pictureExtensionLowerCase(name);
    for (const std::string_view other : {"png", "jpg", "jpeg", "gif", "tif", "tiff", "webp", "ico"})
        if (ext == other)
            return true;
    return false;
}

std::string checkedOutputName(std::string_view option, std::string_view name)
{
    if (name.empty())
        throw UsageError{std::string(option) + " was given an empty file name"};
    // The reports go to standard output: a picture there would be mixed
    // into them, under whatever name standard output is given.
    if (name == "-" || namesStandardOutput(std::string(name)))
        throw UsageError{std::string(option) + " " + std::string(name)
                         + ": a picture cannot be written to standard output; give a file name"};
    // Most likely the file name was left out and the next option taken for
    // it; a file so named can still be given as ./-name.
    if (name.starts_with("-"))
        throw UsageError{std::string(option) + " needs a file name, not " + std::string(name)};
    // The bytes are a BMP's whatever the name: a PNG name would mislead
    // every program that opens it.
    if (namesOtherPicture(name))
        throw UsageError{std::string(option) + " " + std::string(name)
                         + ": the picture is written as BMP; give a name ending in .bmp"};
    return std::string(name);
}

// Refuses, before anything is written, an output that would overwrite the
// maze being checked or the other output.
void refuseOverlaps(const Options& o)
{
    const auto refuseInput = [&](std::string_view option, const std::optional<std::string>& out) {
        if (out && sameFile(*out, o.files.front()))
            throw UsageError{std::string(option) + " " + *out + " is the maze file " + o.files.front()
                             + " itself: it would be overwritten"};
    };
    refuseInput("--route", o.route);
    refuseInput("--decoded", o.decoded);
    if (o.route && o.decoded && sameFile(*o.route, *o.decoded))
        throw UsageError{"--route " + *o.route + " and --decoded " + *o.decoded + " are the same file"};
}

} // namespace

const Tool tool{
    .program = "trulimek-check",
    .options = options,
    .synopsis = "usage: trulimek-check [--json] [--route OUT.bmp] [--decoded OUT.bmp] FILE...\n"
                "Checks maze pictures as the game loads them: key colours, whether the\n"
                "finish can be reached, the shortest route, the narrowest gap, warnings.\n",
    .helpColumn = 19,
    .epilogue =
#ifdef _WIN32
        "Names may hold any letter. Text goes to a console in its own letters\n"
        "whatever its code page, to a file or a pipe as UTF-8.\n"
#endif
        "Exit status: 0 all playable without warnings, 1 a problem or a warning,\n"
        "2 a file cannot be loaded or an output or standard output cannot be\n"
        "written, 64 usage error.\n",
};

Options interpret(const Words& words)
{
    Options o;
    for (const GivenOption& given : words.options) {
        if (given.name == "--json")
            o.json = true;
        else if (given.name == "--route")
            o.route = checkedOutputName(given.name, given.value);
        else if (given.name == "--decoded")
            o.decoded = checkedOutputName(given.name, given.value);
    }
    for (const std::string& name : words.operands)
        o.files.push_back(checkedFileName(name));
    if (o.files.empty())
        throw UsageError{"no maze file given"};
    if ((o.route || o.decoded) && o.files.size() != 1)
        throw UsageError{"--route and --decoded take exactly one maze file"};
    refuseOverlaps(o);
    return o;
}

} // namespace tools::checker
