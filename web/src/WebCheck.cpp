// The maze checker for the page check.html: a chosen file's bytes through the
// checker as the command-line tool runs it, the report as text and as JSON,
// and the maze as played with its shortest route drawn over it. A few embind
// functions; the verdict goes back to the page as one object.

#include "ChosenFile.h"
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

// The chosen file's name and what the page has read of it, and the last
// verdict, whose picture the page draws.
std::string fileName;
enum class Chosen { NoMemory, Reading };
Chosen chosen = Chosen::NoMemory;
// As many of its first bytes as tell a picture of another kind.
constexpr std::size_t headBytes = 8;
ChosenFile file;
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

// The checked file before it is checked: its name and size, then the pieces
// its reader needs (ChosenFile.h), once the last verdict has made room.
// False when the page need not read it. The same calls as the game's page
// makes (Bindings.cpp).
bool prepareFile(const std::string& name, double size)
{
    verdict = check::Verdict();
    file.reset();
    fileName = name;
    chosen = Chosen::Reading;
    try {
        const PictureFormat format = pictureFormatFor(name);
        if (!ChosenFile::readable(size)) {
            chosen = Chosen::NoMemory;
            return false;
        }
        file.start(format, static_cast<std::uint64_t>(size));
    } catch (const EInvalidGraphic&) {
        // Refused by its name, as the loader refuses it before it opens the
        // file, but its first bytes may tell what it is.
        const double largestSize = 9007199254740992.0; // 2^53, past any file's size
        file.startHead(size > 0 ? static_cast<std::uint64_t>(std::min(size, largestSize)) : 0, headBytes);
    }
    return true;
}

val nextPiece()
{
    return chosen == Chosen::Reading ? file.next().forPage() : val::null();
}

// Checks the prepared file, as the command-line checker does: status 0
// playable without warnings, 1 a problem or a warning, 2 refused. `read`
// says whether the page could read every piece asked for.
val checkFile(bool read)
{
    const std::string& name = fileName;
    if (chosen == Chosen::NoMemory)
        return shown(check::gameRefuses(name, std::string(messages::outOfMemory)));
    if (!read) {
        file.reset();
        return shown(check::gameRefuses(name, messages::cannotOpen(name)));
    }
    // Kept apart from the file's pieces, which the decoded picture frees.
    std::array<std::uint8_t, headBytes> head{};
    const auto first = file.head(head.size());
    std::copy(first.begin(), first.end(), head.begin());
    const auto load = [&] {
        pictureFormatFor(name); // a name no reader takes ends with the loader's message
        return file.take();
    };
    return shown(check::checkLoaded(name, load, {.route = true}, std::span<const std::uint8_t>(head.data(), first.size())));
}

} // namespace

EMSCRIPTEN_BINDINGS(trulimek_check)
{
    emscripten::function("prepareFile", &prepareFile);
    emscripten::function("nextPiece", &nextPiece);
    emscripten::function("checkFile", &checkFile);
}
