#pragma once

// The application object: start-up, the message loop, the error box and the
// message boxes. Everything the window does runs inside its guard, so no
// exception ever unwinds into Qt.

#include "Errors.h"

#include <QApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <new>

class QLocale;
class QTranslator;
class WindowDestroyedWatch;

// Message box flags, as the platform's message box takes them.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONERROR = 0x10;

// What a modal message box shows.
struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned flags = MB_OK;
};

// Readies the process before Qt starts and watches Qt's start-up: a first
// base of TApplication, so it runs before QApplication's constructor.
class QtStartUp {
protected:
    QtStartUp();
    // Called once QApplication stands: hands on what Qt said while starting.
    void started();
};

class TApplication : private QtStartUp, public QApplication {
public:
    // Qt reads its own options (-qwindowtitle, -qwindowgeometry, ...) from
    // the arguments it is given; pass it the program's name alone. Where no
    // display can be opened, says so in one line and ends with status 1.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Allocates the form, stores its address in `form` before its
    // constructor runs, and sets it back to null when the constructor throws.
    template <typename Form>
    void CreateForm(Form*& form);

    // Shows the main window and dispatches events until it is closed. The
    // main window is the first form created.
    void Run();

    // The error box: the message, the stop icon, one OK button, the title.
    void ShowException(const Exception& e);
    int MessageBox(const QString& text, const QString& caption, unsigned flags);

    // Formed from the program file's name; the program never sets its own.
    QString Title() const;

    // Runs one handler: an exception it throws goes to the error box and the
    // loop goes on. True when the handler ran to its end.
    template <typename Handler>
    bool dispatch(Handler&& handler);

    // The whole start-up inside its guard: initialise, create the form, run.
    // Returns 0 on every path.
    template <typename Form>
    int start(Form*& form);

    // Last line of defence for exceptions thrown where no dispatch wraps.
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (the file dialog, the standard buttons) in the given
    // language, from the system's Qt translations; the game's texts are not
    // translated. True when a translation was found.
    bool translateQt(const QLocale& locale);

    // Tests answer the message boxes here: the function gets what the box
    // would show and returns the button pressed.
    static std::function<int(const MessageBoxRequest&)> messageBoxAnswer;

private:
    QPointer<QWidget> mainForm_;
    QTranslator* qtTranslator_ = nullptr;
    std::unique_ptr<WindowDestroyedWatch> destroyedWatch_;

    // Shows the exception being handled: ours, the library's, or any other.
    void showCurrentException();
};

extern TApplication* Application;

template <typename Form>
void TApplication::CreateForm(Form*& form)
{
    // Two steps, so `form` already holds the window's address while its
    // constructor runs, as handlers reached from there expect.
    void* memory = ::operator new(sizeof(Form));
    form = static_cast<Form*>(memory);
    try {
        new (memory) Form();
    } catch (...) {
        form = nullptr;
        ::operator delete(memory);
        throw;
    }
    if (!mainForm_)
        mainForm_ = form;
}

template <typename Handler>
bool TApplication::dispatch(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

template <typename Form>
int TApplication::start(Form*& form)
{
    dispatch([&] {
        Initialize();
        CreateForm(form);
        Run();
    });
    // The application owns the main window and destroys it on the way out.
    delete mainForm_.data();
    return 0;
}
