// trulimek-check: tells a maze author whether a maze works before it is
// played. Loads each file as the game's Open command does and reports what
// the game will make of it.

#include "game/writer/BmpWriter.h"
#include "tools/common/CommandLine.h"
#include "game/loader/PictureLoader.h"
#include "tools/common/SafeFile.h"
#include "tools/common/StandardOutput.h"
#include "check/CheckLoaded.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view program = "trulimek-check";

enum Status { statusClean = 0, statusWarnings = 1, statusRefused = 2, statusUsage = 64 };
static_assert(statusClean == int(check::Status::playable) && statusWarnings == int(check::Status::warnings)
              && statusRefused == int(check::Status::refused));

constexpr std::string_view usage =
    "usage: trulimek-check [--json] [--route OUT.bmp] [--decoded OUT.bmp] FILE...\n"
    "Checks maze pictures as the game loads them: key colours, whether the\n"
    "finish can be reached, the shortest route, the narrowest gap, warnings.\n"
    "  --json           one JSON array on standard output, an object per file\n"
    "  --route OUT      write the maze with the shortest route drawn over it\n"
    "  --decoded OUT    write the picture as loaded, as a 24-bit BMP\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
#ifdef _WIN32
    "Names may hold any letter. Text goes to a console in its own letters\n"
    "whatever its code page, to a file or a pipe as UTF-8.\n"
#endif
    "Exit status: 0 all playable without warnings, 1 a problem or a warning,\n"
    "2 a file cannot be loaded or an output or standard output cannot be\n"
    "written, 64 usage error.\n";

struct Options {
    bool json = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> route;
    std::optional<std::string> decoded;
    std::vector<std::string> files;
};

using tools::UsageError;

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
    if (name == "-" || tools::namesStandardOutput(std::string(name)))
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
        if (out && tools::sameFile(*out, o.files.front()))
            throw UsageError{std::string(option) + " " + *out + " is the maze file " + o.files.front()
                             + " itself: it would be overwritten"};
    };
    refuseInput("--route", o.route);
    refuseInput("--decoded", o.decoded);
    if (o.route && o.decoded && tools::sameFile(*o.route, *o.decoded))
        throw UsageError{"--route " + *o.route + " and --decoded " + *o.decoded + " are the same file"};
}

Options parse(const std::vector<std::string>& argv)
{
    const auto argc = static_cast<int>(argv.size());
    Options o;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnd && (arg == "--help" || arg == "-h"))
            o.help = true;
        else if (!optionsEnd && arg == "--version")
            o.version = true;
        else if (arg == "--")
            optionsEnd = true;
    }
    if (o.help || o.version)
        return o;

    optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view name, const std::optional<std::string>& given) {
            if (given)
                throw UsageError{std::string(name) + " was given more than once"};
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a file name"};
            return checkedOutputName(name, argv[++i]);
        };
        if (optionsEnd || arg == "-" || !arg.starts_with("-"))
            o.files.push_back(checkedFileName(arg));
        else if (arg == "--")
            optionsEnd = true;
        else if (arg == "--json" && o.json)
            throw UsageError{"--json was given more than once"};
        else if (arg == "--json")
            o.json = true;
        else if (arg == "--route")
            o.route = value(arg, o.route);
        else if (arg == "--decoded")
            o.decoded = value(arg, o.decoded);
        else
            throw UsageError{"unknown option " + std::string(arg)};
    }
    if (o.files.empty())
        throw UsageError{"no maze file given"};
    if ((o.route || o.decoded) && o.files.size() != 1)
        throw UsageError{"--route and --decoded take exactly one maze file"};
    refuseOverlaps(o);
    return o;
}

Status writeOutput(const Picture& picture, const std::string& fileName)
{
    try {
        tools::writeFileSafely(fileName,
                               [&](const ByteSink& put) { writeBmp(picture, BmpFormat::rgb24, {}, put); });
        return statusClean;
    } catch (const tools::WriteError& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return statusRefused;
    }
}

// The reports on standard output: each file's whole, or in JSON one
// element of the array. A file that could not be checked is said on
// standard error, and in JSON is an object with the message as its error.
class Reports {
public:
    Reports(tools::StandardOutput& out, bool json) : out_(out), json_(json)
    {
        if (json_)
            out_.put("[\n");
    }

    void add(const check::Verdict& verdict)
    {
        if (verdict.status == check::Status::refused)
            std::cerr << verdict.text;
        else if (!json_)
            out_.put(verdict.text);
        if (json_) {
            out_.put(first_ ? "" : ",\n");
            first_ = false;
            out_.put(verdict.json);
        }
    }

    void end()
    {
        if (json_)
            out_.put(first_ ? "]\n" : "\n]\n");
    }

private:
    tools::StandardOutput& out_;
    bool json_;
    bool first_ = true;
};

Status checkFile(const std::string& file, const Options& o, Reports& reports)
{
    check::Verdict verdict = check::checkLoaded(
        file, [&] { return loadPictureFromFile(file); }, {.route = o.route.has_value(), .decoded = o.decoded.has_value()});
    reports.add(verdict);
    // The library's statuses are the tool's.
    Status status = Status(verdict.status);
    if (status == statusRefused)
        return status;
    if (o.decoded && writeOutput(verdict.decoded, *o.decoded) != statusClean)
        status = statusRefused;
    if (o.route && writeOutput(verdict.played, *o.route) != statusClean)
        status = statusRefused;
    return status;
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
        return tools::printUsage(out, program, usage, statusClean);
    if (options.version)
        return tools::printVersion(out, program, TRULIMEK_VERSION, statusClean);

    Reports reports(out, options.json);
    int worst = statusClean;
    for (const std::string& file : options.files) {
        Status status = statusRefused;
        try {
            status = checkFile(file, options, reports);
        } catch (...) {
            // Whatever went wrong with one file, the others are still checked.
            reports.add(check::cannotCheck(file));
        }
        worst = std::max(worst, int(status));
    }
    reports.end();
    return tools::statusAfterFlush(out, program, worst);
}
