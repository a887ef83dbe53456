#pragma once

// The application object: start-up, the message loop, the error box and the
// message boxes. Everything the window does runs inside its guard, so no
// exception ever unwinds through a Win32 frame.

#include "Controls.h"
#include "Errors.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <new>
#include <string>

// What a modal message box shows.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned flags = MB_OK;
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Allocates the form, stores its address in `form` before its
    // constructor runs, and sets it back to null when the constructor throws.
    template <typename Form>
    void CreateForm(Form*& form);

    // Shows the main window and dispatches messages until it is closed. The
    // main window is the first form created.
    void Run();

    // Dispatches the messages waiting, as the loop does, and returns. False
    // once the application has been told to end.
    bool ProcessMessages();
    // One message of the loop: the Tab key moves the focus, the rest goes to
    // its window.
    void dispatchMessage(MSG& msg);

    // The error box: the message, the stop icon, one OK button, the title.
    void ShowException(const Exception& e);
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

    // Formed from the program file's name without its extension; the
    // program never sets its own.
    std::string Title() const;

    TForm* MainForm() const { return mainForm_; }
    // A form on its way out: the main form is no more.
    void formDestroyed(TForm* form)
    {
        if (form == mainForm_)
            mainForm_ = nullptr;
    }

    // Runs one handler: an exception it throws goes to the error box and the
    // loop goes on.
    template <typename Handler>
    void dispatch(Handler&& handler);

    // The exception being handled, shown in the error box.
    void showCurrentException();

    // The whole start-up inside its guard: initialise, create the form, run.
    // Returns 0 on every path.
    template <typename Form>
    int start(Form*& form);

    // Tests answer the message boxes here: the function gets what the box
    // would show and returns the button pressed.
    static inline std::function<int(const MessageBoxRequest&)> messageBoxAnswer;

private:
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;

    void destroyMainForm();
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
    } catch (...) {
        showCurrentException();
    }
}

template <typename Form>
int TApplication::start(Form*& form)
{
    try {
        Initialize();
        CreateForm(form);
        Run();
    } catch (...) {
        showCurrentException();
    }
    // The application owns the main window and destroys it on the way out.
    destroyMainForm();
    form = nullptr;
    return 0;
}
