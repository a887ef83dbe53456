// trulimek-generate: writes a new maze the game can play, proven playable
// by the route the generator measures on the picture itself.

#include "GenerateOptions.h"
#include "tools/common/SafeFile.h"
#include "tools/common/StandardOutput.h"
#include "generate/FormatNames.h"
#include "generate/Generate.h"
#include "game/writer/BmpWriter.h"
#include "game/loader/PictureLoader.h"

#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Stands at the head of the messages on standard error and is the name --version prints, so it has
// to match the name written out in the usage text.
constexpr std::string_view program = "trulimek-generate";

enum Status { statusWritten = 0, statusFailed = 2, statusUsage = tools::usageStatus };

using tools::generator::Options;

std::string summary(const std::string& name, const generate::Params& params, const generate::Maze& m)
{
    using std::to_string;
    return name + ": " + to_string(m.picture.width()) + " x " + to_string(m.picture.height()) + " pixels, "
           + to_string(m.cells.width) + " x " + to_string(m.cells.height) + " cells, seed "
           + to_string(params.seed) + "; route " + to_string(m.routeCells) + " cells, " + to_string(m.routeSteps)
           + " steps; " + to_string(m.deadEnds) + " dead ends\n";
}

// Of a set, which mazes stay: the ones before the file that failed.
void sayWhatWasWritten(const Options& o, std::size_t written)
{
    if (o.count == 0)
        return;
    std::cerr << program << ": " << written << " of " << o.count << " mazes written"
              << (written ? ", " + o.files.front().name + " to " + o.files[written - 1].name : std::string())
              << '\n';
}

int writeMazes(tools::StandardOutput& out, const Options& options)
{
    std::size_t written = 0;
    std::string name = options.files.front().name;
    try {
        // Every name first: a set stopped by a name after half of it is
        // written is a set to tidy up by hand.
        for (const tools::generator::Output& file : options.files) {
            name = file.name;
            tools::refuseUnwritableName(file.name);
        }
        generate::Params params = options.params;
        const generate::Colors& c = params.colors;
        const std::vector<TColor> palette{c.wall, c.floor, c.start, c.finish};
        for (const tools::generator::Output& file : options.files) {
            name = file.name;
            params.seed = file.seed;
            const generate::Maze maze = generate::generateMaze(params);
            tools::writeFileSafely(file.name,
                                   [&](const ByteSink& put) { writeBmp(maze.picture, options.format, palette, put); });
            ++written;
            out.put(summary(file.name, params, maze));
        }
        return statusWritten;
    } catch (const tools::WriteError& e) {
        std::cerr << program << ": " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": " << name << ": not enough memory for the maze\n";
    } catch (const std::exception& e) {
        std::cerr << program << ": " << name << ": " << e.what() << '\n';
    }
    sayWhatWasWritten(options, written);
    return statusFailed;
}

} // namespace

int main(int argc, char** argv)
{
    tools::StandardOutput out;
    int status = statusWritten;
    const std::optional<Options> parsed =
        tools::startTool(out, tools::generator::tool, argc, argv, tools::generator::interpret, status);
    if (!parsed)
        return status;
    // The summaries of a set's mazes written before a failure are shown too.
    return tools::statusAfterFlush(out, program, writeMazes(out, *parsed));
}

