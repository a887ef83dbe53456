// trulimek-check: tells a maze author whether a maze works before it is
// played. Loads each file as the game's Open command does and reports what
// the game will make of it.

#include "Bmp24Writer.h"
#include "Errors.h"
#include "MazeCheck.h"
#include "OpenMaze.h"
#include "Report.h"
#include "SafeFile.h"
#include "StandardOutput.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view program = "trulimek-check";

enum Status { statusClean = 0, statusWarnings = 1, statusRefused = 2, statusUsage = 64 };

constexpr std::string_view usage =
    "usage: trulimek-check [--json] [--route OUT.bmp] [--decoded OUT.bmp] FILE...\n"
    "Checks maze pictures as the game loads them: key colours, whether the\n"
    "finish can be reached, the shortest route, the narrowest gap, warnings.\n"
    "  --json           one JSON array on standard output, an object per file\n"
    "  --route OUT      write the maze with the shortest route drawn over it\n"
    "  --decoded OUT    write the picture as loaded, as a 24-bit BMP\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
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

struct UsageError {
    std::string message;
};

std::string checkedFileName(std::string_view name)
{
    if (name.empty())
        throw UsageError{"an empty file name was given"};
    if (name == "-")
        throw UsageError{"'-': a maze cannot be read from standard input; give its file name"};
    return std::string(name);
}

std::string checkedOutputName(std::string_view option, std::string_view name)
{
    if (name.empty())
        throw UsageError{std::string(option) + " was given an empty file name"};
    if (name == "-")
        throw UsageError{std::string(option) + " -: a picture cannot be written to standard output; give a file name"};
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

Options parse(int argc, char** argv)
{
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
        const auto value = [&](std::string_view name) {
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a file name"};
            return checkedOutputName(name, argv[++i]);
        };
        if (optionsEnd || arg == "-" || !arg.starts_with("-"))
            o.files.push_back(checkedFileName(arg));
        else if (arg == "--")
            optionsEnd = true;
        else if (arg == "--json")
            o.json = true;
        else if (arg == "--route")
            o.route = value(arg);
        else if (arg == "--decoded")
            o.decoded = value(arg);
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
        tools::writeFileSafely(fileName, [&](const tools::ByteSink& put) { encodeBmp24(picture, put); });
        return statusClean;
    } catch (const tools::WriteError& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return statusRefused;
    }
}

// The reports on standard output: each file's whole, or in JSON one
// element of the array.
class Reports {
public:
    Reports(tools::StandardOutput& out, bool json) : out_(out), json_(json)
    {
        if (json_)
            out_.put("[\n");
    }

    void add(const std::string& file, const check::MazeFacts& facts)
    {
        if (json_) {
            addJson(check::reportJson(file, facts));
        } else {
            std::ostringstream text;
            check::printReport(text, file, facts);
            out_.put(text.str());
        }
    }

    // A file that could not be checked: the message on standard error, and
    // in JSON an object with the message as its error.
    void refuse(const std::string& file, const std::string& what, const std::string& message)
    {
        std::cerr << file << ": " << what << message << '\n';
        if (json_)
            addJson(check::refusedJson(file, message));
    }

    void end()
    {
        if (json_)
            out_.put(first_ ? "]\n" : "\n]\n");
    }

private:
    void addJson(const nlohmann::ordered_json& j)
    {
        out_.put(first_ ? "" : ",\n");
        first_ = false;
        out_.put(check::jsonText(j));
    }

    tools::StandardOutput& out_;
    bool json_;
    bool first_ = true;
};

// The checker opens a maze as the game's Open command does, without a window,
// keeping the picture as decoded when it is to be written.
class CheckedMaze final : public MazeHost {
public:
    explicit CheckedMaze(bool keepDecoded) : keepDecoded_(keepDecoded) {}

    Picture picture;
    Picture decoded;

    Picture& replacePicture(Picture loaded) override
    {
        if (keepDecoded_ && loaded.isBitmap())
            decoded = loaded.clone();
        picture = std::move(loaded);
        return picture;
    }
    void fitToPicture(std::int32_t, std::int32_t) override {}
    void enablePointer() override {}

private:
    bool keepDecoded_;
};

Status checkFile(const std::string& file, const Options& o, Reports& reports)
{
    constexpr std::string_view refusedByGame = "the game refuses this file: ";
    CheckedMaze maze(o.decoded.has_value());
    KeyColors keys;
    try {
        GameState state;
        keys = openMaze(state, maze, file);
    } catch (const Exception& e) {
        // The game's own message, exactly as its error box would show it.
        reports.refuse(file, std::string(refusedByGame), e.message());
        return statusRefused;
    } catch (const std::bad_alloc&) {
        reports.refuse(file, std::string(refusedByGame), std::string(messages::outOfMemory));
        return statusRefused;
    }

    check::MazeFacts facts;
    try {
        facts = check::checkMaze(maze.picture, keys, o.route.has_value());
    } catch (const std::bad_alloc&) {
        // The game could load it; the check needs a little more beside it.
        reports.refuse(file, "", "not enough memory to check this maze");
        return statusRefused;
    }
    reports.add(file, facts);
    Status status = check::clean(facts) ? statusClean : statusWarnings;

    if (o.decoded && writeOutput(maze.decoded, *o.decoded) != statusClean)
        status = statusRefused;
    if (o.route) {
        check::drawRoute(maze.picture, facts);
        if (writeOutput(maze.picture, *o.route) != statusClean)
            status = statusRefused;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    tools::StandardOutput out;
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << program << ": " << e.message << '\n' << usage;
        return statusUsage;
    }
    if (options.help) {
        out.put(usage);
        return tools::finish(out, program, statusClean);
    }
    if (options.version) {
        out.put(std::string(program) + " " TRULIMEK_VERSION "\n");
        return tools::finish(out, program, statusClean);
    }

    Reports reports(out, options.json);
    int worst = statusClean;
    for (const std::string& file : options.files) {
        Status status = statusRefused;
        try {
            status = checkFile(file, options, reports);
        } catch (const std::exception& e) {
            // Whatever went wrong with one file, the others are still checked.
            reports.refuse(file, "cannot check this file: ", e.what());
        }
        worst = std::max(worst, int(status));
    }
    reports.end();
    return tools::finish(out, program, worst);
}
