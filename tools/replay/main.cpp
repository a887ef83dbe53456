// trulimek-replay MAZE: plays a game without a window, for tests and for
// reproducing a report. Steps come from standard input, one a line:
//   move X Y    a pointer event at picture coordinates X, Y
//   tick        one 100 ms tick, delivered only while the timer runs
//   open FILE   a later Open: key colours anew, the phase kept
// Blank lines and lines starting with '#' are skipped. After each step, and
// once before the first, one tab-separated line: caption, status colour,
// timer flag, Tenths, LastX, LastY; an error's message instead when a step
// fails (a message of two lines is printed on one, joined by a blank).
// Coordinates are those a pointer can report: -32768 to 32767. A line is at
// most 64 KiB. The replay stops at the first output that cannot be written,
// and at input that cannot be read, with status 2.

#include "tools/common/CommandLine.h"
#include "game/Errors.h"
#include "game/Headless.h"
#include "game/loader/PictureLoader.h"
#include "tools/common/StandardOutput.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#endif

namespace {

constexpr std::string_view program = "trulimek-replay";
constexpr int exitUsage = 64;
constexpr int exitCannotLoad = 2;

// The range of a 16-bit pointer coordinate.
constexpr std::int32_t lowestCoordinate = -32768;
constexpr std::int32_t highestCoordinate = 32767;

// No step needs more: a file name is at most a few KiB.
constexpr std::size_t longestLine = 64 * 1024;

enum class LineRead { Line, End, TooLong, Failed };

// The next line from standard input without its line end, never more than
// longestLine bytes of it held.
LineRead readLine(std::string& line)
{
    line.clear();
    std::streambuf& in = *std::cin.rdbuf();
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof())
            return std::ferror(stdin) ? LineRead::Failed : line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == longestLine)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

// Whether standard input is there at all: a closed one would otherwise be
// taken by the first file opened, or read as empty. (Node puts /dev/null in
// place of a closed one before the module starts, so there it reads empty.)
bool inputOpen()
{
#ifdef _WIN32
    return ::_get_osfhandle(0) != -1;
#else
    return ::fcntl(0, F_GETFD) != -1;
#endif
}

int cannotRead(int error)
{
    std::cerr << program << ": cannot read standard input: " << std::strerror(error) << '\n';
    return exitCannotLoad;
}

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
    if (!inputOpen())
        return cannotRead(EBADF);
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
    for (long number = 1; !out.failed(); ++number) {
        errno = 0;
        const LineRead read = readLine(line);
        if (read == LineRead::End)
            break;
        if (read == LineRead::Failed)
            return cannotRead(errno != 0 ? errno : EIO);
        if (read == LineRead::TooLong) {
            std::cerr << "line " << number << ": longer than " << longestLine << " bytes\n";
            return exitUsage;
        }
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
