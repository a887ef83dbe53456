#pragma once

// What every platform's components share, and the application object's
// start-up, guard and error path, written once. A platform (ui/ for Qt,
// win32/, web/src/ for the page) supplies a header "Components.h" that
// defines, over these:
//
//   TForm        the top-level window: TForm(name, caption, Bounds of the
//                outer top-left corner and the client size); setOuterWidth,
//                setOuterHeight (the client is the outer size less the
//                frame, see FormLayout.h); close(); make<Component>(...),
//                which creates a component the form owns and destroys.
//   TPanel       a flat strip of one colour: (parent, name, Bounds, TAlign, TColor).
//   TLabel       the status label, a StatusDisplay: (parent, name, Bounds, caption, TColor).
//   TButton      a push button: (parent, name, Bounds, caption, tab order); OnClick.
//   TImage       the picture control, a PixelSource: (parent, name, Bounds,
//                TAlign); setPicture, picture(), setPointerEnabled, repaint();
//                OnMouseMove with picture coordinates while enabled.
//   TTimer       the stopwatch timer, a StopwatchTimer: (form, name,
//                interval in ms); OnTimer while enabled.
//   TOpenDialog  the open-file dialog: (form, name, filter "Description|pattern");
//                execute(); loadChosenFile(), which loads the chosen file as
//                the game's loader does.
//   TApplication the application object, an ApplicationShell; and
//                `Application`, the pointer to the one there is.
//                MessageBox(text, caption, flags) with the flags below.
//
// Every component is also a TObject, the sender its events name.

#include "app/FormLayout.h"
#include "game/Errors.h"
#include "game/Game.h"
#include "game/Picture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The message box flags the window uses, with the values the platform's
// MessageBox takes; on Windows they are the system's own. The page's script
// reads them by name (web/src/Bindings.cpp).
#ifdef _WIN32
#include <windows.h>
#else
enum MessageBoxFlags : unsigned { MB_OK = 0x00, MB_ICONERROR = 0x10 };
#endif

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// The buttons and keys held during a pointer move. The game reads none.
using TShiftState = unsigned;

// A component's place in its parent's client area.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// How a child follows its form's client area: not at all, along the top at
// its own height, or filling what the top strips leave.
enum class TAlign { alNone, alTop, alClient };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A form's size as the window's unit sets it: the client size asked for,
// and the outer size that is the client plus the nominal frame. The
// platform's form (Derived) shows it through its applySize(), which may make
// it wider (the buttons) or smaller (the screen).
template <typename Derived>
class FormSize {
public:
    int outerWidth() const { return client_.width + form::frameWidth; }
    int outerHeight() const { return client_.height + form::frameHeight; }
    void setOuterWidth(int width)
    {
        client_.width = form::clientSizeFor({width, 0}).width;
        static_cast<Derived&>(*this).applySize();
    }
    void setOuterHeight(int height)
    {
        client_.height = form::clientSizeFor({0, height}).height;
        static_cast<Derived&>(*this).applySize();
    }
    void setClientSize(int width, int height)
    {
        client_ = {std::max(width, 0), std::max(height, 0)};
        static_cast<Derived&>(*this).applySize();
    }

protected:
    FormSize() = default;
    ~FormSize() = default;
    // The size shown before any platform limit: never narrower than the buttons.
    form::Size shownClientSize() const { return form::shownClientSize(client_); }

    form::Size client_;
};

// The components a form owns and destroys, in the reverse order of their
// creation, for a platform whose toolkit does not own them itself.
class ComponentOwner {
public:
    template <typename Component, typename... Args>
    Component* make(Args&&... args)
    {
        auto component = std::make_unique<Component>(std::forward<Args>(args)...);
        Component* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }

protected:
    ComponentOwner() = default;
    ~ComponentOwner() { destroyComponents(); }
    const std::vector<std::unique_ptr<TObject>>& components() const { return components_; }
    void destroyComponents()
    {
        while (!components_.empty())
            components_.pop_back();
    }

private:
    std::vector<std::unique_ptr<TObject>> components_;
};

// What every platform's picture control holds: the picture it shows, 1:1 at
// its top-left corner, and its own enabled flag for reporting pointer moves,
// which is not the toolkit's (it neither greys the picture nor stops a
// capture). Derived draws: pictureReplaced() after setPicture, repaint()
// after the pixels were written in place.
template <typename Derived>
class ImageBase : public PixelSource {
public:
    // Replaces the picture and has it drawn.
    void setPicture(Picture picture)
    {
        picture_ = std::move(picture);
        static_cast<Derived&>(*this).pictureReplaced();
    }
    Picture& picture() { return picture_; }
    const Picture& picture() const { return picture_; }

    bool pointerEnabled() const { return pointerEnabled_; }
    void setPointerEnabled(bool enabled) { pointerEnabled_ = enabled; }

    // The canvas's pixel read.
    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture_.pixel(x, y); }

    TMouseMoveEvent OnMouseMove;

protected:
    ImageBase() = default;
    ~ImageBase() = default;

    Picture picture_;
    bool pointerEnabled_ = false;
};

// Every platform's application class is TApplication, and its one object
// is Application, by which the window's unit and the guard reach it.
class TApplication;
extern TApplication* Application;

// The platform's one application pointer (`Application`), naming the
// application object while it lives. A member of each TApplication, so it is
// set once the object's bases are built and cleared after its destructor's
// body has run; a second object leaves the first one's pointer alone.
template <typename App>
class ApplicationPointer {
public:
    ApplicationPointer(App*& pointer, App& application) : pointer_(pointer), application_(&application)
    {
        pointer_ = application_;
    }
    ~ApplicationPointer()
    {
        if (pointer_ == application_)
            pointer_ = nullptr;
    }
    ApplicationPointer(const ApplicationPointer&) = delete;
    ApplicationPointer& operator=(const ApplicationPointer&) = delete;

private:
    App*& pointer_;
    App* application_;
};

// The application object's start-up and its guard, for every platform. The
// platform's TApplication derives from ApplicationShell<TApplication> and
// supplies Initialize(), Run(), MessageBox(text, caption, flags), Title(),
// hasMainForm(), adoptMainForm(form) and destroyMainForm().
template <typename Derived>
class ApplicationShell {
public:
    // Allocates the form, stores its address in `form` before its
    // constructor runs, so handlers reached from there find it, and sets it
    // back to null when the constructor throws. The first form created is
    // the main form.
    template <typename Form>
    void CreateForm(Form*& form)
    {
        void* memory = ::operator new(sizeof(Form));
        form = static_cast<Form*>(memory);
        try {
            new (memory) Form();
        } catch (...) {
            form = nullptr;
            ::operator delete(memory);
            throw;
        }
        if (!self().hasMainForm())
            self().adoptMainForm(form);
    }

    // Runs one handler: an exception it throws goes to the error box and the
    // loop goes on. True when the handler ran to its end.
    template <typename Handler>
    bool dispatch(Handler&& handler)
    {
        try {
            handler();
            return true;
        } catch (...) {
            showCurrentException();
            return false;
        }
    }

    // The error box for the exception being handled; inside a catch block.
    void showCurrentException() { showErrorBox(messageForCurrentException()); }
    void ShowException(const Exception& e) { showErrorBox(e.message()); }

    // The error box: the message, the stop icon, one OK button, under the
    // program's name.
    void showErrorBox(const std::string& message) { self().MessageBox(message, self().Title(), MB_ICONERROR | MB_OK); }

    // The whole start-up inside its guard: initialise, create the form, run.
    // The application owns the main window and destroys it on the way out.
    // Returns 0 on every path.
    template <typename Form>
    int start(Form*& form)
    {
        dispatch([&] {
            self().Initialize();
            CreateForm(form);
            self().Run();
        });
        self().destroyMainForm();
        form = nullptr;
        return 0;
    }

protected:
    ApplicationShell() = default;
    ~ApplicationShell() = default;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};
