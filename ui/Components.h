#pragma once

// The window's components on Qt: the form with aligned children, the black
// strip, the status label, the buttons, the picture control, the stopwatch
// timer and the open-file dialog, each what the window's unit expects of it
// (app/ComponentBase.h). "The platform" in the comments of ui/ is the Windows
// class library the game was first written against.

#include "Application.h"
#include "app/ComponentBase.h"
#include "game/Game.h"
#include "game/Picture.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAbstractFileIconProvider;
class QFileDialog;

// A top-level form whose outer size is its client size plus a nominal frame,
// and whose children aligned to it (alTop, alClient) follow its client area.
// The user cannot drag it to another size (a window manager that resizes it
// sees it go back); maximised, it takes the screen's available area, the
// maze at its top-left, and restored it is fixed again. The window system's
// size hints let it grow to that area, so a window manager offers maximise.
// Moves that reach it from the strip, as when the left button was pressed
// there and the pointer dragged on into the maze, go to the picture control
// when they lie over it: Qt's implicit grab would keep them from it.
//
// It never leaves the screen: it is at most as large as the screen's
// available area (a larger client size shows its top-left part), and when a
// new size would run past the area's right or bottom edge, it moves left and
// up just enough, never past the area's top-left corner.
class TForm : public QWidget, public TObject, public FormSize<TForm> {
    friend FormSize<TForm>;

public:
    // `place` holds the outer top-left corner and the client size.
    TForm(const char* name, const std::string& caption, Bounds place);

    // Asks the form to close: the main form ends the application.
    void close() { QWidget::close(); }

    // A component owned by this form, through its Qt parent.
    template <typename Component, typename... Args>
    Component* make(Args&&... args)
    {
        return new Component(std::forward<Args>(args)...);
    }

    // Where a window of the given outer size, frame included, goes so that
    // it stays within `area`: `topLeft` when it fits, else moved left and up
    // just enough, never past the area's top-left corner.
    static QPoint placeWithin(const QRect& area, QPoint topLeft, QSize outer);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applySize();
    void offerMaximise();
    void fixMaximisedSize();
    void alignChildren();

    // The outer top-left corner while neither maximised nor minimised.
    QPoint normalPlace;
    // The client size while neither maximised nor minimised, and maximised.
    QSize ownSize_;
    QSize maximisedSize_;
};

// A flat strip of one colour that holds other controls; it takes no focus.
class TPanel : public QFrame, public TObject {
public:
    TPanel(QWidget& parent, const char* name, Bounds bounds, TAlign align, TColor color);
};

// The status label: an opaque box whose caption and background colour the
// game reads back exactly as last written.
class TLabel : public QLabel, public StatusDisplay, public TObject {
public:
    TLabel(QWidget& parent, const char* name, Bounds bounds, const std::string& caption, TColor color);

    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    TColor color() const override;
    void setColor(TColor color) override;
};

// A push button: never the default one, its caption without accelerators.
class TButton : public QPushButton, public TObject {
public:
    TButton(QWidget& parent, const char* name, Bounds bounds, const std::string& caption, int tabOrder);

    TNotifyEvent OnClick;

protected:
    // Pressed with the left button, it keeps every move, even off itself, as
    // the platform's button takes the pointer: none reaches the maze.
    void mouseMoveEvent(QMouseEvent* event) override;
    // Enter presses it, as Space does (form::keyAction).
    void keyPressEvent(QKeyEvent* event) override;
};

// The picture control. Draws its picture 1:1 in logical pixels at its
// top-left corner straight from the picture's own pixel buffer, and reports
// pointer moves in picture coordinates while its own enabled flag is set.
// That flag is not QWidget's: it neither greys the picture nor stops the
// pointer grab. A move outside the control (outside the window, or beyond
// the part of a large picture that is shown) is reported only while the left
// button is held after a press on it; Qt would report one for any button.
class TImage : public QWidget, public ImageBase<TImage>, public TObject {
    Q_OBJECT
    friend ImageBase<TImage>;

public:
    TImage(QWidget& parent, const char* name, Bounds bounds, TAlign align);

    // Draws the picture's pixels anew, after they were written in place.
    void repaint() { update(); }

    // A move at `position` in the control's coordinates, with `buttons`
    // held, as its own moves are handled; false when it is not reported.
    bool pointerMoved(QPointF position, Qt::MouseButtons buttons);

Q_SIGNALS:
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage view_; // wraps picture_'s pixels, or the icon as Qt decoded it

    void pictureReplaced();
};

// Moves a window not yet shown so it stands centred over the owner's frame,
// but on the owner's screen. Nothing when there is no owner on screen.
void centreOver(QWidget& window, const QWidget* owner);

// The stopwatch timer: a precise timer, ticking while its flag is set.
class TTimer : public QTimer, public StopwatchTimer, public TObject {
public:
    TTimer(QObject& owner, const char* name, int interval);

    TNotifyEvent OnTimer;

private:
    // Throws "Not enough timers available" when Qt has no timer to give.
    void startTicks() override;
    void stopTicks() override { stop(); }
};

// The open-file dialog: Qt's own widget-based dialog, created on first use
// and kept, so the next time starts from the last name. It takes a typed name
// of a file that does not exist; the loader reports that. The first time, it
// starts in the sample mazes' folder when the game was started from the home
// folder or "/" (as from the desktop's menu) or runs from its build tree; its
// side bar always lists that folder. It is centred over the game's window.
class TOpenDialog : public QObject, public TObject {
public:
    // The filter as "Description|pattern"; Qt shows the description, which
    // names its pattern.
    TOpenDialog(QWidget& owner, const char* name, const std::string& filter);
    ~TOpenDialog() override;

    QString filter() const { return filter_; }
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // The folder of the sample mazes; none when empty or missing.
    QString samplesFolder() const { return samplesFolder_; }
    void setSamplesFolder(const QString& folder) { samplesFolder_ = folder; }

    // Where the sample mazes are, the first folder of these that exists:
    // mazes/ beside the program, the installed share folder, the source
    // tree's mazes/ (for a program in its build tree). Empty when none is.
    static QString installedSamplesFolder();
    static QString sourceTreeSamplesFolder();

    // Shows the modal dialog. True when the player confirmed a name, which
    // is then the full path in fileName(); false on cancel.
    bool execute();
    // Loads the chosen file as the game's loader does.
    Picture loadChosenFile() const;

    // Tests answer the dialog here instead of showing it: the function gets
    // the dialog, may set its file name, and returns what execute() returns.
    static std::function<bool(TOpenDialog&)> answer;

private:
    QString filter_;
    QString fileName_;
    QString samplesFolder_;
    // The dialog's icons and file types; it outlives the dialog, which asks
    // it from another thread until the dialog has gone.
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QPointer<QFileDialog> dialog_;

    QFileDialog& dialog();
};
