#pragma once

// The application object: start-up, the message loop, the error box and the
// message boxes. Everything the window does runs inside its guard, so no
// exception ever unwinds into Qt.

#include "app/ComponentBase.h"
#include "game/Errors.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLocale;
class QTranslator;
class WindowDestroyedWatch;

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

class TApplication : private QtStartUp, public QApplication, public ApplicationShell<TApplication> {
    friend ApplicationShell<TApplication>;

public:
    // Qt reads its own options (-qwindowtitle, -qwindowgeometry, ...) from
    // the arguments it is given; pass it the program's name alone. Where no
    // display can be opened, says so in one line and ends with status 1.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Shows the main window and dispatches events until it is closed. The
    // main window is the first form created.
    void Run();

    // The message boxes: text, caption and flags in, the button pressed out.
    int MessageBox(const QString& text, const QString& caption, unsigned flags);
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    int MessageBox(const std::string& text, const QString& caption, unsigned flags);

    // Formed from the program file's name; the program never sets its own.
    QString Title() const;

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
    ApplicationPointer<TApplication> pointer_{Application, *this};
    QPointer<QWidget> mainForm_;
    QTranslator* qtTranslator_ = nullptr;
    std::unique_ptr<WindowDestroyedWatch> destroyedWatch_;

    bool hasMainForm() const { return mainForm_; }
    void adoptMainForm(QWidget* form) { mainForm_ = form; }
    void destroyMainForm() { delete mainForm_.data(); }
};

