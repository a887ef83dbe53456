// trulimek-replay MAZE: plays a game without a window, for tests and for
// reproducing a report. Steps come from standard input, one a line:
//   move X Y    a pointer event at picture coordinates X, Y
//   tick        one 100 ms tick, delivered only while the timer runs
//   open FILE   a later Open: key colours anew, the phase kept
// Blank lines and lines starting with '#' are skipped. After each step, and
// once before the first, one tab-separated line: caption, status colour,
// timer flag, Tenths, LastX, LastY; an error's message instead when a step
// fails (a message of two lines is printed on one, joined by a blank).
// Coordinates are those a pointer can report: -32768 to 32767.

#include "CommandLine.h"
#include "Errors.h"
#include "Headless.h"
#include "game/loader/PictureLoader.h"
#include "StandardOutput.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view program = "trulimek-replay";
constexpr int exitUsage = 64;
constexpr int exitCannotLoad = 2;

// The range of a 16-bit pointer coordinate.
constexpr std::int32_t lowestCoordinate = -32768;
constexpr std::int32_t highestCoordinate = 32767;

void printState(tools::StandardOutput& out, const HeadlessGame& game)
{
    char color[16];
    std::snprintf(color, sizeof color, "0x%08X", static_cast<unsigned>(game.status.background));
    std::ostringstream line;
    line << game.status.text << '\t' << color << '\t' << (game.timer.enabled() ? 1 : 0) << '\t' << game.state.Tenths << '\t'
         << game.state.LastX << '\t' << game.state.LastY << '\n';
    out.put(line.str());
}

// The error box's text for the exception being handled, on one line. Call
// only inside a catch block.
void printError(tools::StandardOutput& out)
{
    std::string text = messageForCurrentException();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    out.put(text + '\n');
}

std::optional<std::int32_t> parseInt(const std::string& word)
{
    std::int32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

int usage()
{
    std::cerr << "usage: trulimek-replay MAZE < STEPS\n";
    return exitUsage;
}

// Plays the steps from standard input; the exit status.
int play(tools::StandardOutput& out, const std::string& mazeFile)
{
    HeadlessGame game;
    try {
        // As the Open command: a failed load changes nothing; a picture
        // without pixels replaces the maze and then fails at its first read.
        game.open(loadPictureFromFile(mazeFile));
    } catch (...) {
        printError(out);
        return exitCannotLoad;
    }
    printState(out, game);

    std::string line;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb.front() == '#')
            continue;

        try {
            std::string x, y, rest;
            if (verb == "move" && words >> x >> y && !(words >> rest)) {
                const auto px = parseInt(x);
                const auto py = parseInt(y);
                if (!px || !py) {
                    std::cerr << "line " << number << ": coordinates must be integers: " << line << '\n';
                    return exitUsage;
                }
                const auto outside = [](std::int32_t v) { return v < lowestCoordinate || v > highestCoordinate; };
                if (outside(*px) || outside(*py)) {
                    std::cerr << "line " << number << ": coordinates must lie within " << lowestCoordinate
                              << ".." << highestCoordinate << ", as a pointer reports them: " << line << '\n';
                    return exitUsage;
                }
                game.move(*px, *py);
            } else if (verb == "tick" && !(words >> rest)) {
                game.tick();
            } else if (verb == "open") {
                std::string fileName;
                std::getline(words >> std::ws, fileName);
                if (fileName.empty()) {
                    std::cerr << "line " << number << ": open needs a file name\n";
                    return exitUsage;
                }
                game.open(loadPictureFromFile(fileName));
            } else {
                std::cerr << "line " << number << ": not a step (move X Y, tick, open FILE): " << line << '\n';
                return exitUsage;
            }
        } catch (...) {
            printError(out);
            continue;
        }
        printState(out, game);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tools::useUnicodeStandardError();
    std::vector<std::string> words;
    try {
        words = tools::commandLine(argc, argv);
    } catch (const tools::InvalidArgument&) {
        return usage();
    }
    if (words.size() != 2)
        return usage();
    tools::StandardOutput out;
    const int status = play(out, words[1]);
    return tools::statusAfterFlush(out, program, status);
}
