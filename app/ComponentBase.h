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
//
// Every component is also a TObject, the sender its events name.

#include "game/Errors.h"

#include <functional>
#include <new>
#include <string>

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

// The application object's start-up and its guard, for every platform. The
// platform's TApplication derives from ApplicationShell<TApplication> and
// supplies Initialize(), Run(), showErrorBox(message), hasMainForm(),
// adoptMainForm(form) and destroyMainForm().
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
    void showCurrentException() { self().showErrorBox(messageForCurrentException()); }
    void ShowException(const Exception& e) { self().showErrorBox(e.message()); }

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
