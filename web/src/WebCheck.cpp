// The maze checker for the page check.html: a chosen file's bytes through the
// checker as the command-line tool runs it, the report as text and as JSON,
// and the maze as played with its shortest route drawn over it. A few embind
// functions; the verdict goes back to the page as one object. The editor's
// worker runs the same checks on the pixels drawn, and makes its BMP file
// and its address's code.

#include "CodeFile.h"
#include "FileBuffer.h"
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
#include <new>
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

// The editor's picture, width x height pixels of R, G, B, 255 bytes, which
// the page writes at the address preparePixels gives, and what is made of
// it: a check, the BMP file, the address's code.
std::int32_t pixelsWidth = 0, pixelsHeight = 0;
FileBuffer drawn;
std::vector<std::uint8_t> made;

double preparePixels(int width, int height)
{
    verdict = check::Verdict();
    made = {};
    pixelsWidth = pixelsHeight = 0;
    drawn.reset();
    if (width <= 0 || height <= 0 || !Picture::fits(width, height))
        return 0;
    pixelsWidth = width;
    pixelsHeight = height;
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(drawn.allocate(double(width) * height * 4)));
}

Picture preparedPicture()
{
    if (!drawn)
        throw std::bad_alloc();
    Picture picture = Picture::uninitializedBitmap(pixelsWidth, pixelsHeight);
    std::memcpy(picture.bits(), drawn.data(), drawn.bytes().size());
    return picture;
}

// The prepared file as decoded, for the editor to draw on: { width, height,
// pixels } (a view valid until the next call) or { error } the message the
// game's error box shows.
val decodeFile()
{
    val result = val::object();
    try {
        Picture decoded = decodePicture(pictureFormatFor(fileName), file.bytes());
        file.reset();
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
    emscripten::function("checkFile", &checkFile);
    emscripten::function("preparePixels", &preparePixels);
    emscripten::function("checkPixels", &checkPixels);
    emscripten::function("decodeFile", &decodeFile);
    emscripten::function("pixelsBmp", &pixelsBmp);
    emscripten::function("pixelsCode", &pixelsCode);
    emscripten::function("bmpFromCode", &bmpFromCode);
}
