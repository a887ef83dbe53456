// The maze checker for the page check.html: a chosen file's bytes through the
// checker as the command-line tool runs it, the report as text and as JSON,
// and the maze as played with its shortest route drawn over it. A few embind
// functions; the verdict goes back to the page as one object. The editor's
// worker runs the same checks on the pixels drawn, and makes its BMP file
// and its address's code.

#include "ChosenFile.h"
#include "CodeFile.h"
#include "check/CheckLoaded.h"
#include "game/Errors.h"
#include "game/Picture.h"
#include "game/loader/PictureLoader.h"
#include "game/writer/BmpWriter.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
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

// The editor's picture, width x height pixels of R, G, B, 255 bytes, which
// the page writes at the address preparePixels gives, and what is made of
// it: a check, the BMP file, the address's code.
std::int32_t pixelsWidth = 0, pixelsHeight = 0;
std::unique_ptr<std::uint8_t[]> drawn;
std::vector<std::uint8_t> made;

double preparePixels(int width, int height)
{
    verdict = check::Verdict();
    made = {};
    pixelsWidth = pixelsHeight = 0;
    drawn.reset();
    if (width <= 0 || height <= 0 || !Picture::fits(width, height))
        return 0;
    drawn.reset(new (std::nothrow) std::uint8_t[std::size_t(width) * std::size_t(height) * 4]);
    if (!drawn)
        return 0;
    pixelsWidth = width;
    pixelsHeight = height;
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(drawn.get()));
}

Picture preparedPicture()
{
    if (!drawn)
        throw std::bad_alloc();
    Picture picture = Picture::uninitializedBitmap(pixelsWidth, pixelsHeight);
    std::memcpy(picture.bits(), drawn.get(), std::size_t(pixelsWidth) * std::size_t(pixelsHeight) * 4);
    return picture;
}

// The prepared file as decoded, once its pieces are read, for the editor to
// draw on: { width, height, pixels } (a view valid until the next call) or
// { error } the message the game's error box shows.
val decodeFile()
{
    val result = val::object();
    try {
        if (chosen == Chosen::NoMemory)
            throw EWin32Error(std::string(messages::outOfMemory));
        pictureFormatFor(fileName); // a name no reader takes ends with the loader's message
        Picture decoded = file.take();
        if (!decoded.isBitmap())
            throw EInvalidOperation(std::string(messages::notABitmap));
        verdict = check::Verdict();
        verdict.decoded = std::move(decoded);
        const Picture& p = verdict.decoded;
        result.set("width", p.width());
        result.set("height", p.height());
        result.set("pixels", val(emscripten::typed_memory_view(std::size_t(p.width()) * std::size_t(p.height()) * 4,
                                                               reinterpret_cast<const std::uint8_t*>(p.bits()))));
    } catch (...) {
        file.reset();
        result.set("error", messageForCurrentException());
    }
    return result;
}

// The picture checked as the file `name` of these pixels would be.
val checkPixels(const std::string& name)
{
    constexpr std::array<std::uint8_t, 2> bmpHead{'B', 'M'};
    return shown(check::checkLoaded(name, preparedPicture, {.route = true}, bmpHead));
}

// { bytes } a view over what `make` made of the picture, valid until the
// next call, or { error } its message.
template <typename Make>
val madeOfPixels(Make make)
{
    val result = val::object();
    try {
        made = {};
        made = make(preparedPicture());
        result.set("bytes", val(emscripten::typed_memory_view(made.size(), made.data())));
    } catch (...) {
        result.set("error", messageForCurrentException());
    }
    return result;
}

// The 24-bit BMP file the generator writes for these pixels.
val pixelsBmp()
{
    return madeOfPixels([](const Picture& p) { return bmpBytes(p); });
}

val pixelsCode()
{
    return madeOfPixels([](const Picture& p) { return mazecode::encode(p); });
}

} // namespace

EMSCRIPTEN_BINDINGS(trulimek_check)
{
    emscripten::function("prepareFile", &prepareFile);
    emscripten::function("nextPiece", &nextPiece);
    emscripten::function("checkFile", &checkFile);
    emscripten::function("preparePixels", &preparePixels);
    emscripten::function("checkPixels", &checkPixels);
    emscripten::function("decodeFile", &decodeFile);
    emscripten::function("pixelsBmp", &pixelsBmp);
    emscripten::function("pixelsCode", &pixelsCode);
    emscripten::function("bmpFromCode", &bmpFromCode);
}
