#pragma once

// The application object: start-up, the message loop, the error box and the
// message boxes. Everything the window does runs inside its guard, so no
// exception ever unwinds through a Win32 frame.

#include "Form.h"
#include "app/ComponentBase.h"

#include <windows.h>

#include <functional>
#include <string>

// What a modal message box shows.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned flags = MB_OK;
};

class TApplication : public ApplicationShell<TApplication> {
    friend ApplicationShell<TApplication>;

public:
    TApplication() = default;
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Shows the main window and dispatches messages until it is closed. The
    // main window is the first form created.
    void Run();

    // Dispatches the messages waiting, as the loop does, and returns. False
    // once the application has been told to end.
    bool ProcessMessages();
    // One message of the loop: the keys the window acts on itself (Tab
    // moves the focus, Enter presses the focused button), the rest goes to
    // its window.
    void dispatchMessage(MSG& msg);

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

    // Formed from the program file's name without its extension; the
    // program never sets its own.
    std::string Title() const;

    TForm* MainForm() const { return mainForm_; }

    // Tests answer the message boxes here: the function gets what the box
    // would show and returns the button pressed.
    static inline std::function<int(const MessageBoxRequest&)> messageBoxAnswer;

private:
    ApplicationPointer<TApplication> pointer_{Application, *this};
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;

    // A key pressed in the main form that form::keyAction gives a meaning;
    // true when it was taken.
    bool takeKey(const MSG& msg);

    bool hasMainForm() const { return mainForm_ != nullptr; }
    // The application owns the main form; a form destroyed by someone else
    // says so on its way out.
    void adoptMainForm(TForm* form);
    void destroyMainForm();
};

