#pragma once

// The application object: start-up, the message loop, the error box and the
// message boxes. Everything the window does runs inside its guard, so no
// exception ever unwinds into Qt.

#include "Errors.h"

#include <QApplication>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <new>

// Message box flags, as the platform's message box takes them.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONERROR = 0x10;

// What a modal message box shows.
struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned flags = MB_OK;
};

class TApplication : public QApplication {
public:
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
    // loop goes on.
    template <typename Handler>
    void dispatch(Handler&& handler);

    // The whole start-up inside its guard: initialise, create the form, run.
    // Returns 0 on every path.
    template <typename Form>
    int start(Form*& form);

    // Last line of defence for exceptions thrown where no dispatch wraps.
    bool notify(QObject* receiver, QEvent* event) override;

    // Tests answer the message boxes here: the function gets what the box
    // would show and returns the button pressed.
    static std::function<int(const MessageBoxRequest&)> messageBoxAnswer;

private:
    QPointer<QWidget> mainForm_;

    void showStdException(const std::exception& e);
};

extern TApplication* Application;

template <typename Form>
void TApplication::CreateForm(Form*& form)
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
    if (!mainForm_)
        mainForm_ = form;
}

template <typename Handler>
void TApplication::dispatch(Handler&& handler)
{
    try {
        handler();
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        showStdException(e);
    }
}

template <typename Form>
int TApplication::start(Form*& form)
{
    try {
        Initialize();
        CreateForm(form);
        Run();
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        showStdException(e);
    }
    // The application owns the main window and destroys it on the way out.
    delete mainForm_.data();
    return 0;
}
