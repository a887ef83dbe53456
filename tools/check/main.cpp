// trulimek-check: tells a maze author whether a maze works before it is
// played. Loads each file as the game's Open command does and reports what
// the game will make of it.

#include "BmpWriter.h"
#include "Errors.h"
#include "MazeCheck.h"
#include "OpenMaze.h"
#include "Report.h"

#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum Status { statusClean = 0, statusWarnings = 1, statusRefused = 2, statusUsage = 64 };

constexpr std::string_view usage =
    "usage: trulimek-check [--json] [--route OUT.bmp] [--decoded OUT.bmp] FILE...\n"
    "Checks maze pictures as the game loads them: key colours, whether the\n"
    "finish can be reached, the shortest route, the narrowest gap, warnings.\n"
    "  --json           one JSON object per file on standard output\n"
    "  --route OUT      write the maze with the shortest route drawn over it\n"
    "  --decoded OUT    write the picture as loaded, as a 24-bit BMP\n"
    "Exit status: 0 all playable without warnings, 1 a problem or a warning,\n"
    "2 a file cannot be loaded or an output cannot be written, 64 usage error.\n";

struct Options {
    bool json = false;
    std::optional<std::string> route;
    std::optional<std::string> decoded;
    std::vector<std::string> files;
};

struct UsageError {
    std::string message;
};

Options parse(int argc, char** argv)
{
    Options o;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view name) {
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a file name"};
            return std::string(argv[++i]);
        };
        if (optionsEnd || arg == "-" || !arg.starts_with("-"))
            o.files.emplace_back(arg);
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
    return o;
}

Status writeOutput(const Picture& picture, const std::string& fileName)
{
    try {
        check::writeBmp24(picture, fileName);
        return statusClean;
    } catch (const check::WriteError& e) {
        std::cerr << "trulimek-check: " << e.what() << '\n';
        return statusRefused;
    }
}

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

Status checkFile(const std::string& file, const Options& o)
{
    CheckedMaze maze(o.decoded.has_value());
    KeyColors keys;
    try {
        GameState state;
        keys = openMaze(state, maze, file);
    } catch (const Exception& e) {
        // The game's own message, exactly as its error box would show it.
        std::cerr << file << ": the game refuses this file: " << e.message() << '\n';
        if (o.json)
            std::cout << check::refusedJson(file, e.message()).dump() << '\n';
        return statusRefused;
    } catch (const std::bad_alloc&) {
        std::cerr << file << ": the game refuses this file: " << messages::outOfMemory << '\n';
        if (o.json)
            std::cout << check::refusedJson(file, std::string(messages::outOfMemory)).dump() << '\n';
        return statusRefused;
    }

    check::MazeFacts facts;
    try {
        facts = check::checkMaze(maze.picture, keys, o.route.has_value());
    } catch (const std::bad_alloc&) {
        // The game could load it; the check needs a little more beside it.
        std::cerr << file << ": not enough memory to check this maze\n";
        if (o.json)
            std::cout << check::refusedJson(file, "not enough memory to check this maze").dump() << '\n';
        return statusRefused;
    }
    if (o.json)
        std::cout << check::reportJson(file, facts).dump() << '\n';
    else
        check::printReport(std::cout, file, facts);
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
    Options options;
    try {
        if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
            std::cout << usage;
            return statusClean;
        }
        options = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "trulimek-check: " << e.message << '\n' << usage;
        return statusUsage;
    }

    int worst = statusClean;
    for (const std::string& file : options.files)
        worst = std::max(worst, int(checkFile(file, options)));
    std::cout.flush();
    return worst;
}
