/*
 * Connects the window's components to the browser page: changes to the label, picture, timer and
 * window size go out through hooks on Module["page"], which draws them. A chosen file takes a
 * fixed path: prepare(), nextPiece() until it offers no room, readDone(), then execute() and
 * loadChosenFile(). The dialog's read_ records how far that path got, and loadChosenFile() turns
 * it into a picture or an exception.
 */
#include "Components.h"

#include "app/FormLayout.h"
#include "game/Errors.h"
#include "game/loader/PictureLoader.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <span>

TApplication* Application = nullptr;

// What the module tells the page: each hook is the page's to draw with.
EM_JS(void, pageLayout, (int clientWidth, int clientHeight, int stripHeight),
      { Module["page"].layout(clientWidth, clientHeight, stripHeight); });
// A 32-bit unsigned argument reaches JavaScript signed; the shift by zero restores it, as
// 0xFF000000 would otherwise arrive as -16777216.
EM_JS(void, pageStatus, (const char* caption, unsigned color),
      { Module["page"].status(UTF8ToString(caption), color >>> 0); });
EM_JS(void, pagePicture, (), { Module["page"].picture(); });
EM_JS(void, pageTimer, (int on, int interval), { Module["page"].timer(on, interval); });
EM_JS(void, pageMessageBox, (const char* text, const char* caption, unsigned flags),
      { Module["page"].messageBox(UTF8ToString(text), UTF8ToString(caption), flags); });
EM_JS(void, pageShow, (), { Module["page"].show(); });
EM_JS(void, pageClosed, (const char* gameOver, const char* playAgain),
      { Module["page"].closed(UTF8ToString(gameOver), UTF8ToString(playAgain)); });

// ---- TForm

TForm::TForm(const char* name, const std::string&, Bounds place) : TNamed(name)
{
    setClientSize(place.width, place.height);
}

void TForm::applySize() const
{
    const form::Size shown = shownClientSize();
    pageLayout(shown.width, shown.height, form::stripHeight);
}

void TForm::close()
{
    if (closed_)
        return;
    // Only a flag is set, because close() can run inside the click handler of a button this form
    // owns; endIfClosed() in the bindings destroys the form once the handler has returned.
    closed_ = true;
    pageClosed(messages::gameOver.data(), messages::playAgain.data());
}

TNamed* TForm::find(const std::string& name) const
{
    for (const auto& component : components())
        if (auto* named = dynamic_cast<TNamed*>(component.get()); named && named->name() == name)
            return named;
    return nullptr;
}

// ---- TLabel

TLabel::TLabel(TPanel&, const char* name, Bounds, const std::string& caption, TColor color)
    : TNamed(name), caption_(caption), color_(color)
{
}

void TLabel::setCaption(const std::string& caption)
{
    caption_ = caption;
    pageStatus(caption_.c_str(), color_);
}

void TLabel::setColor(TColor color)
{
    color_ = color;
    pageStatus(caption_.c_str(), color_);
}

// ---- TImage

void TImage::repaint() const
{
    pagePicture();
}

// ---- TTimer

TTimer::~TTimer()
{
    // A timer destroyed while running still has to stop the page's interval.
    if (enabled())
        pageTimer(0, interval_);
}

void TTimer::startTicks()
{
    pageTimer(1, interval_);
}

void TTimer::stopTicks()
{
    pageTimer(0, interval_);
}

// ---- TOpenDialog

namespace {

bool acceptsPictureFileName(const std::string& name)
{
    try {
        pictureFormatFor(name);
        return true;
    } catch (const EInvalidGraphic&) {
        return false;
    }
}

} // namespace

bool TOpenDialog::prepare(const std::string& name, double size)
{
    name_ = name;
    file_.reset();
    // Each outcome is stored before the check that may end on it, so an early return leaves the
    // right one: "a.bmp" of 5000000000 bytes returns false with NoMemory, and loadChosenFile()
    // then throws outOfMemory.
    read_ = Read::Skipped;
    if (!acceptsPictureFileName(name))
        return false;
    read_ = Read::NoMemory;
    if (!ChosenFile::readable(size))
        return false;
    file_.start(pictureFormatFor(name), static_cast<std::uint64_t>(size));
    read_ = Read::Unreadable;
    return true;
}

ChosenFile::Piece TOpenDialog::nextPiece()
{
    return read_ == Read::Unreadable ? file_.next() : ChosenFile::Piece{};
}

void TOpenDialog::readDone(bool whole)
{
    if (read_ == Read::Unreadable && whole)
        read_ = Read::Whole;
    if (!whole)
        file_.reset();
}

bool TOpenDialog::execute()
{
    // Also true for a skipped or failed file, so that loadChosenFile() gets to raise its error.
    return read_ != Read::None;
}

Picture TOpenDialog::loadChosenFile()
{
    // Cleared before anything can throw, so a failed file is not offered again by the next
    // execute().
    const Read read = std::exchange(read_, Read::None);
    // A name no reader takes ends here, with the loader's message for it.
    pictureFormatFor(name_);
    switch (read) {
    case Read::NoMemory:
        throw EWin32Error(std::string(messages::outOfMemory));
    case Read::Whole:
        return file_.take();
    default:
        file_.reset();
        throw EFOpenError(messages::cannotOpen(name_));
    }
}

// ---- TApplication

TApplication::~TApplication()
{
    destroyMainForm();
}

void TApplication::Run()
{
    pageShow();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    pageMessageBox(text.c_str(), caption.c_str(), flags);
    return 1; // IDOK, the only button
}
