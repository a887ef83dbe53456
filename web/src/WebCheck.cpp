// The maze checker for the page check.html: a chosen file's bytes loaded as
// the game's Open command loads them, the checker's report as text and as
// JSON, and the maze as played with its shortest route drawn over it.

#include "Errors.h"
#include "MazeCheck.h"
#include "Picture.h"
#include "OpenMaze.h"
#include "game/loader/PictureLoader.h"
#include "Report.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <sstream>
#include <string>

namespace {

// The checker opens a maze as the game's Open command does, without a window.
struct CheckedMaze final : MazeHost {
    Picture picture;

    Picture& replacePicture(Picture loaded) override
    {
        picture = std::move(loaded);
        return picture;
    }
    void fitToPicture(std::int32_t, std::int32_t) override {}
    void enablePointer() override {}
};

Picture played;
std::string reportText;
std::string reportJsonText;

void refuse(const std::string& fileName, const std::string& message)
{
    played = Picture();
    reportText = fileName + ": the game refuses this file: " + message + "\n";
    reportJsonText = check::refusedJson(fileName, message).dump();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* trulimekFileBuffer(std::size_t size)
{
    return static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
}

// Checks the file's bytes, which it frees. 0 playable without warnings, 1 a
// problem or a warning, 2 refused, as the command-line checker exits.
EMSCRIPTEN_KEEPALIVE int trulimekCheck(const char* fileName, std::uint8_t* bytes, std::size_t size)
{
    const std::string name = fileName;
    CheckedMaze maze;
    KeyColors keys;
    try {
        Picture loaded = decodePicture(pictureFormatFor(name), std::span<const std::uint8_t>(bytes, size));
        std::free(bytes);
        bytes = nullptr;
        GameState state;
        keys = openMaze(state, maze, std::move(loaded));
    } catch (const Exception& e) {
        std::free(bytes);
        refuse(name, e.message());
        return 2;
    } catch (const std::bad_alloc&) {
        std::free(bytes);
        refuse(name, std::string(messages::outOfMemory));
        return 2;
    }
    try {
        Picture& picture = maze.picture;
        const check::MazeFacts facts = check::checkMaze(picture, keys, true);
        std::ostringstream text;
        check::printReport(text, name, facts);
        reportText = text.str();
        reportJsonText = check::reportJson(name, facts).dump();
        check::drawRoute(picture, facts);
        played = std::move(picture);
        return check::clean(facts) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        refuse(name, "not enough memory to check this maze");
        return 2;
    }
}

EMSCRIPTEN_KEEPALIVE const char* trulimekReport() { return reportText.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* trulimekReportJson() { return reportJsonText.c_str(); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureWidth() { return played.width(); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureHeight() { return played.height(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* trulimekPixels() { return played.bits(); }

} // extern "C"
