// trulimek-check: tells a maze author whether a maze works before it is
// played. Loads each file as the game's Open command does and reports what
// the game will make of it.

#include "game/writer/BmpWriter.h"
#include "CheckOptions.h"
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

enum Status { statusClean = 0, statusWarnings = 1, statusRefused = 2, statusUsage = tools::usageStatus };
static_assert(statusClean == int(check::Status::playable) && statusWarnings == int(check::Status::warnings)
              && statusRefused == int(check::Status::refused));

using tools::checker::Options;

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
    tools::StandardOutput out;
    int status = statusClean;
    const std::optional<Options> parsed =
        tools::startTool(out, tools::checker::tool, argc, argv, tools::checker::interpret, status);
    if (!parsed)
        return status;
    const Options& options = *parsed;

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
