// The maze checker for the page check.html: a chosen file's bytes through the
// checker as the command-line tool runs it, the report as text and as JSON,
// and the maze as played with its shortest route drawn over it. A few embind
// functions; the verdict goes back to the page as one object.

#include "FileBuffer.h"
#include "check/CheckLoaded.h"
#include "game/Errors.h"
#include "game/Picture.h"
#include "game/loader/PictureLoader.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

using emscripten::val;

namespace {

// The chosen file's name and bytes while the page reads them in, and the
// last verdict, whose picture the page draws.
std::string fileName;
FileBuffer file;
check::Verdict verdict;

// The verdict as the page shows it; the pixels are a view over the module's
// memory, valid until the next call into it.
val shown(check::Verdict v)
{
    verdict = std::move(v);
    val o = val::object();
    o.set("status", int(verdict.status));
    o.set("report", verdict.text);
    o.set("json", verdict.json);
    o.set("width", verdict.played.width());
    o.set("height", verdict.played.height());
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(verdict.played.bits());
    const std::size_t bytes =
        pixels ? std::size_t(verdict.played.width()) * std::size_t(verdict.played.height()) * 4 : 0;
    o.set("pixels", val(emscripten::typed_memory_view(bytes, pixels)));
    return o;
}

// Room for the chosen file's bytes, at an address of the module's memory,
// once the last verdict has made room; 0 when the memory cannot be had. The
// same call as the game's page makes (Bindings.cpp).
double prepareFile(const std::string& name, double size)
{
    verdict = check::Verdict();
    fileName = name;
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(file.allocate(size)));
}

// Checks the prepared file, as the command-line checker does: status 0
// playable without warnings, 1 a problem or a warning, 2 refused. `read`
// says whether the page could read the whole file.
val checkFile(bool read)
{
    const std::string& name = fileName;
    if (!file) {
        return shown(check::gameRefuses(name, std::string(messages::outOfMemory)));
    }
    if (!read) {
        file.reset();
        return shown(check::gameRefuses(name, messages::cannotOpen(name)));
    }
    // Kept apart from the file's bytes, which the decoded picture frees.
    std::array<std::uint8_t, 8> head{};
    const std::size_t headSize = std::min(head.size(), file.bytes().size());
    std::copy_n(file.data(), headSize, head.begin());
    const auto load = [&] {
        Picture loaded = decodePicture(pictureFormatFor(name), file.bytes());
        file.reset();
        return loaded;
    };
    return shown(check::checkLoaded(name, load, {.route = true}, std::span<const std::uint8_t>(head.data(), headSize)));
}

} // namespace

EMSCRIPTEN_BINDINGS(trulimek_check)
{
    emscripten::function("prepareFile", &prepareFile);
    emscripten::function("checkFile", &checkFile);
}
