// The game for the page: the window's state (the status label, the timer's
// flag, the picture and whether it reports moves) kept here beside the game
// state, and a few plain functions the page's script calls. Every rule,
// reader and message is the game library's; the page only draws and forwards.

#include "Errors.h"
#include "Game.h"
#include "Headless.h"
#include "OpenMaze.h"
#include "Picture.h"
#include "game/loader/PictureLoader.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

// Tells the page when the stopwatch's timer is switched on or off, so that
// it starts or stops its 100 ms ticks.
EM_JS(void, trulimekTimerChanged, (int on), { Module["onTimerChanged"](on); });

namespace {

struct Timer final : StopwatchTimer {
    bool on = false;

    bool enabled() const override { return on; }
    void setEnabled(bool enabled) override
    {
        if (enabled == on)
            return; // enabling a running timer keeps its period
        on = enabled;
        trulimekTimerChanged(on ? 1 : 0);
    }
};

// The window's outer size as the Open command sets it; the page takes the
// same nominal frame off it as the desktop window does.
std::int32_t formWidth = 250;
std::int32_t formHeight = 170;

struct Image final : PixelSource, MazeHost {
    Picture picture;
    bool reportsMoves = false;
    // Counts the pictures held, so the page redraws when an Open replaced
    // the picture, also when it then failed on it.
    int changes = 0;

    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture.pixel(x, y); }

    Picture& replacePicture(Picture loaded) override
    {
        picture = std::move(loaded);
        ++changes;
        return picture;
    }
    void fitToPicture(std::int32_t width, std::int32_t height) override
    {
        formWidth = width + 6;
        formHeight = height + 50;
    }
    void enablePointer() override { reportsMoves = true; }
};

GameState gameState;
HeadlessStatus Label3;
Timer Timer1;
Image Image1;
std::string lastMessage;

// Runs one handler as the application's guard does: a failure ends it at the
// failing step and its message waits for the page's error box.
template <typename Handler>
int dispatch(Handler&& handler)
{
    try {
        handler();
        return 0;
    } catch (const Exception& e) {
        lastMessage = e.message();
    } catch (const std::bad_alloc&) {
        lastMessage = std::string(messages::outOfMemory);
    }
    return 1;
}

// A pointer position in picture pixels as the platform reports it: the CSS
// pixel it falls in, as a 16-bit signed value.
std::int16_t toPictureCoordinate(double cssPixels)
{
    if (std::isnan(cssPixels))
        return 0;
    const double bounded = std::clamp(std::floor(cssPixels), -2147483648.0, 2147483647.0);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(bounded)));
}

} // namespace

extern "C" {

// The Open command, before the file is read: the reader by the chosen name's
// extension. 0, or 1 with the message waiting.
EMSCRIPTEN_KEEPALIVE int trulimekChooseReader(const char* fileName)
{
    return dispatch([&] { pictureFormatFor(fileName); });
}

// Room for the chosen file's bytes; null, with the out-of-memory message
// waiting, when the memory cannot be had.
EMSCRIPTEN_KEEPALIVE std::uint8_t* trulimekFileBuffer(double size)
{
    // 32-bit memory holds less than 4 GiB, so a file of that size or more
    // is refused before any buffer is asked for (and before its size is
    // converted to a size_t it would not fit).
    constexpr double largestFile = 4294967296.0;
    std::uint8_t* buffer = nullptr;
    if (size >= 0 && size < largestFile)
        buffer = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(static_cast<std::size_t>(size), 1)));
    if (!buffer)
        lastMessage = std::string(messages::outOfMemory);
    return buffer;
}

// The browser could not read the chosen file.
EMSCRIPTEN_KEEPALIVE int trulimekCannotRead(const char* fileName)
{
    lastMessage = messages::cannotOpen(fileName);
    return 1;
}

// The rest of the Open command on the file's bytes, which it frees: decode,
// fit the window, take the key colours, report moves. A failed decode leaves
// the previous maze as it was.
EMSCRIPTEN_KEEPALIVE int trulimekOpen(const char* fileName, std::uint8_t* bytes, std::size_t size)
{
    const int result = dispatch([&] {
        Picture loaded = decodePicture(pictureFormatFor(fileName), std::span<const std::uint8_t>(bytes, size));
        std::free(bytes);
        bytes = nullptr;
        openMaze(gameState, Image1, std::move(loaded));
    });
    std::free(bytes);
    return result;
}

EMSCRIPTEN_KEEPALIVE int trulimekPointerMove(double x, double y)
{
    if (!Image1.reportsMoves)
        return 0;
    return dispatch([&] {
        pointerMove(gameState, Image1, Label3, Timer1, toPictureCoordinate(x), toPictureCoordinate(y));
    });
}

// One 100 ms tick; the platform calls the handler only while the timer runs.
EMSCRIPTEN_KEEPALIVE void trulimekTick()
{
    if (Timer1.on)
        stopwatchTick(gameState, Label3);
}

// The window is gone: no more ticks, no more moves.
EMSCRIPTEN_KEEPALIVE void trulimekClose()
{
    Timer1.setEnabled(false);
    Image1.reportsMoves = false;
}

EMSCRIPTEN_KEEPALIVE const char* trulimekMessage() { return lastMessage.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* trulimekCaption() { return Label3.text.c_str(); }
EMSCRIPTEN_KEEPALIVE TColor trulimekColor() { return Label3.background; }
EMSCRIPTEN_KEEPALIVE int trulimekTimerEnabled() { return Timer1.on ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekTenths() { return gameState.Tenths; }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekFormWidth() { return formWidth; }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekFormHeight() { return formHeight; }

// The picture for drawing: 0 bitmap, 1 icon, 2 metafile; a bitmap's pixels
// are R, G, B, 255 bytes, top row first, which a canvas takes as they are.
EMSCRIPTEN_KEEPALIVE int trulimekPictureChanges() { return Image1.changes; }
EMSCRIPTEN_KEEPALIVE int trulimekPictureKind() { return static_cast<int>(Image1.picture.kind()); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureWidth() { return Image1.picture.width(); }
EMSCRIPTEN_KEEPALIVE std::int32_t trulimekPictureHeight() { return Image1.picture.height(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* trulimekPixels() { return Image1.picture.bits(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* trulimekFileBytes() { return Image1.picture.fileBytes().data(); }
EMSCRIPTEN_KEEPALIVE std::size_t trulimekFileSize() { return Image1.picture.fileBytes().size(); }

EMSCRIPTEN_KEEPALIVE const char* trulimekHelpText() { return messages::helpText.data(); }
EMSCRIPTEN_KEEPALIVE const char* trulimekHelpCaption() { return messages::helpCaption.data(); }

} // extern "C"
