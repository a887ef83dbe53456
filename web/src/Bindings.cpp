// The page's way into the module: a few functions for the events the window
// takes (a click, a pointer move, a tick, a chosen file) and for what the
// page draws (the status, the picture). Every event runs inside the
// application's guard, as on the desktop: what a handler throws becomes the
// error box and never reaches the page's script. What the window shows in
// return reaches the page through its hooks (Components.cpp).

#include "CodeFile.h"
#include "Components.h"
#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "game/Errors.h"
#include "game/writer/BmpWriter.h"
#include "generate/Generate.h"
#include "generate/Messages.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

using emscripten::val;

namespace {

TApplication application;

// After each event: a window closed by it is destroyed, as the desktop's
// application destroys it when its loop ends, and takes no more events.
void endIfClosed()
{
    if (Form1 && Form1->closed()) {
        Application->destroyMainForm();
        Form1 = nullptr;
    }
}

void start()
{
    if (Form1)
        return;
    Application->dispatch([] {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    });
}

// A click on one of the window's buttons, by its name.
void click(const std::string& name)
{
    if (!Form1)
        return;
    if (auto* button = dynamic_cast<TButton*>(Form1->find(name)); button && button->OnClick)
        Application->dispatch([&] { button->OnClick(button); });
    endIfClosed();
}

// The Open command's file before it runs: its name and size, then the
// pieces its reader needs (ChosenFile.h). False when the page need not read
// it. The same calls as the checker's page makes (WebCheck.cpp).
bool prepareFile(const std::string& name, double size)
{
    return Form1 && Form1->OpenDialog1->prepare(name, size);
}

val nextPiece()
{
    return Form1 ? Form1->OpenDialog1->nextPiece().forPage() : val::null();
}

void fileRead(bool whole)
{
    if (Form1)
        Form1->OpenDialog1->readDone(whole);
}

// A CSS position back in pixels of the window drawn at `scale` CSS pixels
// each: pixel k spans [k * scale, (k + 1) * scale). A quotient within a
// millionth of a whole number is that number, so a pixel's own edge, whose
// CSS position was rounded when the page computed it, stays in that pixel.
double windowPixels(double css, double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return css;
    const double pixels = css / scale;
    const double whole = std::nearbyint(pixels);
    return std::abs(pixels - whole) < 1e-6 ? whole : pixels;
}

// A pointer position in CSS pixels of the maze's top-left corner, the window
// drawn at `scale` CSS pixels per pixel.
void movePointer(double x, double y, double scale)
{
    if (!Form1 || !Form1->Image1->pointerEnabled() || !Form1->Image1->OnMouseMove)
        return;
    Application->dispatch([&] {
        Form1->Image1->OnMouseMove(Form1->Image1, 0, form::pointerCoordinate(windowPixels(x, scale)),
                                   form::pointerCoordinate(windowPixels(y, scale)));
    });
}

// One period of the page's interval: a tick while the timer runs.
void tick()
{
    if (Form1 && Form1->Timer1->enabled() && Form1->Timer1->OnTimer)
        Application->dispatch([] { Form1->Timer1->OnTimer(Form1->Timer1); });
}

val status()
{
    val s = val::object();
    if (!Form1)
        return s;
    s.set("caption", Form1->Label3->caption());
    s.set("color", Form1->Label3->color());
    s.set("timer", Form1->Timer1->enabled());
    s.set("tenths", gameState.Tenths);
    s.set("lastX", gameState.LastX);
    s.set("lastY", gameState.LastY);
    return s;
}

// The picture for drawing, of its kind (PictureKind to the page). A bitmap's
// pixels are R, G, B, 255 bytes, top row first, which a canvas takes
// as they are; the views are over the module's own memory, valid until the
// next call into it.
val picture()
{
    val p = val::object();
    if (!Form1)
        return p;
    const Picture& shown = Form1->Image1->picture();
    p.set("kind", shown.kind());
    p.set("width", shown.width());
    p.set("height", shown.height());
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(shown.bits());
    const std::size_t pixelBytes = pixels ? std::size_t(shown.width()) * std::size_t(shown.height()) * 4 : 0;
    p.set("pixels", val(emscripten::typed_memory_view(pixelBytes, pixels)));
    p.set("fileBytes", val(emscripten::typed_memory_view(shown.fileBytes().size(), shown.fileBytes().data())));
    return p;
}

// Text that is all of one whole number, into `value`.
template <typename Number>
bool wholeNumber(const std::string& text, Number& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The most pixels a maze the page makes may have. The module holds the maze
// while it is drawn and its file while the Open decodes it again (about 11
// bytes a pixel at the peak), and the page's copy of the file beside it:
// this keeps a maze from the address within its picture and 300 MB, and is
// still ten times the largest maze that fits a screen.
constexpr std::int64_t pageMaxPixels = std::int64_t{1} << 24;

// "WIDTHxHEIGHT" as the address gives it, each side a whole number of
// pixels from 1 to the largest side a picture may have.
std::optional<generate::Size> sizeFrom(const std::string& text)
{
    const auto cross = text.find('x');
    if (cross == std::string::npos)
        return std::nullopt;
    generate::Size size;
    if (!wholeNumber(text.substr(0, cross), size.width) || !wholeNumber(text.substr(cross + 1), size.height))
        return std::nullopt;
    if (size.width < 1 || size.height < 1 || size.width > Picture::maxSide || size.height > Picture::maxSide)
        return std::nullopt;
    return size;
}

// ---- New mazes for the page, beside the window: the file of the maze of
// this seed and size in pixels ("WIDTHxHEIGHT"), and of this corridor width
// (empty: the generator's own), for the page to open as a chosen file. All
// three are text as the address gives them, read here whole: a 64-bit seed
// does not fit a JavaScript number, and a side must not wrap. The bytes are
// the page's own copy, so the module keeps nothing of the maze.
val generateMaze(const std::string& seed, const std::string& size, const std::string& corridor)
{
    const auto refused = [](const std::string& message) {
        val result = val::object();
        result.set("error", message);
        return result;
    };
    generate::Params params;
    if (!wholeNumber(seed, params.seed))
        return refused(generate::messages::notASeed(seed));
    const std::optional<generate::Size> pixels = sizeFrom(size);
    if (!pixels)
        return refused(generate::messages::notASize(size));
    if (std::int64_t{pixels->width} * pixels->height > pageMaxPixels)
        return refused(generate::messages::sizeBeyondPage(size, pageMaxPixels));
    if (!corridor.empty() && (!wholeNumber(corridor, params.corridor) || params.corridor < 1))
        return refused(generate::messages::notACorridor(corridor));
    params.pixels = *pixels;
    val result = val::object();
    try {
        std::vector<std::uint8_t> file;
        {
            const generate::Maze maze = generate::generateMaze(params);
            file = bmpBytes(maze.picture);
            result.set("width", maze.picture.width());
            result.set("height", maze.picture.height());
            result.set("routeSteps", static_cast<double>(maze.routeSteps));
        }
        result.set("bytes", val::global("Uint8Array").new_(emscripten::typed_memory_view(file.size(), file.data())));
    } catch (const std::bad_alloc&) {
        return refused(std::string(messages::outOfMemory));
    } catch (const std::exception& e) {
        return refused(e.what());
    }
    result.set("seed", std::to_string(params.seed));
    return result;
}

// The page's own failures (a sample that cannot be fetched, a new maze that
// cannot be made) in the same error box as the window's, under its caption.
void showError(const std::string& message)
{
    Application->showErrorBox(message);
}

void showCannotOpen(const std::string& path)
{
    Application->showErrorBox(messages::cannotOpen(path));
}

// The stop Tab (Shift+Tab: backwards) moves to among `count` buttons from
// stop `at`, or from outside them (-1), by the window's own rule.
int nextTabStop(int count, int at, bool backwards)
{
    if (count <= 0)
        return -1;
    const auto place = at < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(at));
    return static_cast<int>(form::nextTabStop(static_cast<std::size_t>(count), place, backwards));
}

} // namespace

EMSCRIPTEN_BINDINGS(trulimek)
{
    // What the page's script compares by name: the picture's kind, and the
    // flags its message box hook is given.
    emscripten::enum_<Picture::Kind>("PictureKind")
        .value("Bitmap", Picture::Kind::Bitmap)
        .value("Icon", Picture::Kind::Icon)
        .value("Metafile", Picture::Kind::Metafile);
    emscripten::enum_<MessageBoxFlags>("MessageBoxFlags")
        .value("MB_OK", MB_OK)
        .value("MB_ICONERROR", MB_ICONERROR);
    // The keys the window acts on itself, and what each does (FormLayout.h).
    emscripten::enum_<form::Key>("FormKey")
        .value("tab", form::Key::tab)
        .value("enter", form::Key::enter)
        .value("other", form::Key::other);
    emscripten::enum_<form::KeyAction>("KeyAction")
        .value("none", form::KeyAction::none)
        .value("nextStop", form::KeyAction::nextStop)
        .value("previousStop", form::KeyAction::previousStop)
        .value("pressFocused", form::KeyAction::pressFocused);
    emscripten::function("keyAction", &form::keyAction);
    emscripten::function("start", &start);
    emscripten::function("click", &click);
    emscripten::function("prepareFile", &prepareFile);
    emscripten::function("nextPiece", &nextPiece);
    emscripten::function("fileRead", &fileRead);
    emscripten::function("pointerMove", &movePointer);
    emscripten::function("nextTabStop", &nextTabStop);
    emscripten::function("tick", &tick);
    emscripten::function("status", &status);
    emscripten::function("picture", &picture);
    emscripten::function("generateMaze", &generateMaze);
    emscripten::function("showError", &showError);
    emscripten::function("showCannotOpen", &showCannotOpen);
    emscripten::function("bmpFromCode", &bmpFromCode);
}
