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

constexpr std::string_view program = "trulimek-generate";

enum Status { statusWritten = 0, statusFailed = 2, statusUsage = tools::usageStatus };

using tools::generator::Options;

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
    tools::StandardOutput out;
    int status = statusWritten;
    const std::optional<Options> parsed =
        tools::startTool(out, tools::generator::tool, argc, argv, tools::generator::interpret, status);
    if (!parsed)
        return status;
    const Options& options = *parsed;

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

