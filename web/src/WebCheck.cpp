// The maze checker for the page check.html: a chosen file's bytes through the
// checker as the command-line tool runs it, the report as text and as JSON,
// and the maze as played with its shortest route drawn over it.

#include "Errors.h"
#include "Picture.h"
#include "check/CheckLoaded.h"
#include "game/loader/PictureLoader.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace {

// The last file's verdict, for the page to read.
check::Verdict verdict;

int keep(check::Verdict v)
{
    verdict = std::move(v);
    return int(verdict.status);
}

} // namespace

extern "C" {

// Room for the chosen file's bytes, once the last file's verdict has made
// room; null, with the game's refusal waiting, when the memory cannot be had.
EMSCRIPTEN_KEEPALIVE std::uint8_t* trulimekFileBuffer(const char* fileName, double size)
{
    keep(check::Verdict());
    // 32-bit memory holds less than 4 GiB, so a file of that size or more
    // is refused before any buffer is asked for (and before its size is
    // converted to a size_t it would not fit).
    constexpr double largestFile = 4294967296.0;
    std::uint8_t* buffer = nullptr;
    if (size >= 0 && size < largestFile)
        buffer = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(static_cast<std::size_t>(size), 1)));
    if (!buffer)
        keep(check::gameRefuses(fileName, std::string(messages::outOfMemory)));
    return buffer;
}

// The browser could not read the chosen file: refused as the game refuses a
// file it cannot open. 2, as the command-line checker exits.
EMSCRIPTEN_KEEPALIVE int trulimekCannotRead(const char* fileName)
{
    return keep(check::gameRefuses(fileName, messages::cannotOpen(fileName)));
}

// Checks the file's bytes, which it frees as soon as they are decoded. 0
// playable without warnings, 1 a problem or a warning, 2 refused, as the
// command-line checker exits.
EMSCRIPTEN_KEEPALIVE int trulimekCheck(const char* fileName, std::uint8_t* bytes, std::size_t size)
{
    std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    const std::string name = fileName;
    const auto load = [&] {
        Picture loaded = decodePicture(pictureFormatFor(name), std::span<const std::uint8_t>(owned.get(), size));
        owned.reset();
        return loaded;
    };
    return keep(check::checkLoaded(name, load, {.route = true}));
}

EMSCRIPTEN_KEEPALIVE const char* trulimekReport() { return verdict.text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* trulimekReportJson() { return verdict.json.c_str(); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureWidth() { return verdict.played.width(); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureHeight() { return verdict.played.height(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* trulimekPixels() { return verdict.played.bits(); }

} // extern "C"
