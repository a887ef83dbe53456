#pragma once

// Small stand-ins for the platform's components the window is built from:
// the form with aligned children, the status label, the picture control, the
// stopwatch timer and the open-file dialog. "The platform" in the comments of
// ui/ is the Windows class library the game was first written against (its
// application object, forms, controls, timers and common dialogs); each
// stand-in here does, on Qt, what the game needs of one of them.

#include "Game.h"
#include "Picture.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QFileDialog;

// A top-level form whose outer size is its client size plus a nominal frame,
// and whose children marked with the "align" property ("alTop", "alClient")
// follow its client area. The user cannot drag it to another size.
//
// It never leaves the screen: it is at most as large as the screen's
// available area (a larger client size shows its top-left part), and when a
// new size would run past the area's right or bottom edge, it moves left and
// up just enough, never past the area's top-left corner.
class TForm : public QWidget {
public:
    // The frame and caption the outer size allows for, whatever the window
    // manager actually draws: the client area is exactly outer minus these.
    static constexpr int frameWidth = 6;
    static constexpr int frameHeight = 25;
    // The client area is never narrower than the row of buttons (the right
    // edge of the last one), so no button is cut off and no scroll bar takes
    // rows from the picture. The extra width shows the face colour.
    static constexpr int minClientWidth = 241;

    explicit TForm(QWidget* parent = nullptr);

    int outerWidth() const { return clientWidth_ + frameWidth; }
    int outerHeight() const { return clientHeight_ + frameHeight; }
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    // The client size as asked for; the window itself may be wider (above)
    // or smaller (the screen).
    void setClientSize(int width, int height);

    // Where a window of the given outer size, frame included, goes so that
    // it stays within `area`: `topLeft` when it fits, else moved left and up
    // just enough, never past the area's top-left corner.
    static QPoint placeWithin(const QRect& area, QPoint topLeft, QSize outer);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int clientWidth_ = 0;
    int clientHeight_ = 0;

    void applySize();
    void alignChildren();
};

// The status label: an opaque box whose caption and background colour the
// game reads back exactly as last written.
class TLabel : public QLabel, public StatusDisplay {
public:
    explicit TLabel(QWidget* parent = nullptr);

    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    TColor color() const override;
    void setColor(TColor color) override;
};

// The picture control. Draws its picture 1:1 in logical pixels at its
// top-left corner straight from the picture's own pixel buffer, and reports
// pointer moves in picture coordinates while its own enabled flag is set.
// That flag is not QWidget's: it neither greys the picture nor stops the
// pointer grab. A move outside the control (outside the window, or beyond
// the part of a large picture that is shown) is reported only while the left
// button is held after a press on it; Qt would report one for any button.
class TImage : public QWidget, public PixelSource {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // Replaces the picture and repaints.
    void setPicture(Picture picture);
    Picture& picture() { return picture_; }
    const Picture& picture() const { return picture_; }

    bool pointerEnabled() const { return pointerEnabled_; }
    void setPointerEnabled(bool enabled) { pointerEnabled_ = enabled; }

    // The canvas's pixel read.
    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture_.pixel(x, y); }

    // What the platform reports for a pointer position in logical pixels:
    // floored, then cut to a 16-bit signed value as a 16-bit word wraps.
    static std::int16_t toPictureCoordinate(double logical);

Q_SIGNALS:
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Picture picture_;
    QImage view_; // wraps picture_'s pixels, or the icon as Qt decoded it
    bool pointerEnabled_ = false;
};

// Moves a window not yet shown so it stands centred over the owner's frame,
// but on the owner's screen. Nothing when there is no owner on screen.
void centreOver(QWidget& window, const QWidget* owner);

// The stopwatch timer: a precise 100 ms timer whose enabled flag, written
// with the value it already has, does nothing, so a running period is never
// restarted.
class TTimer : public QTimer, public StopwatchTimer {
public:
    explicit TTimer(QObject* parent = nullptr);

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    bool enabled_ = false;
};

// The open-file dialog: Qt's own widget-based dialog, created on first use
// and kept, so the next time starts from the last name. It takes a typed name
// of a file that does not exist; the loader reports that. The first time, it
// starts in the sample mazes' folder when the game was started from the home
// folder or "/" (as from the desktop's menu); its side bar always lists that
// folder. It is centred over the game's window.
class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QObject* parent = nullptr);

    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // The folder of the sample mazes; none when empty or missing.
    QString samplesFolder() const { return samplesFolder_; }
    void setSamplesFolder(const QString& folder) { samplesFolder_ = folder; }

    // Where the installed sample mazes are, beside the program's own folder.
    static QString installedSamplesFolder();

    // Shows the modal dialog. True when the player confirmed a name, which
    // is then the full path in fileName(); false on cancel.
    bool execute();

    // Tests answer the dialog here instead of showing it: the function gets
    // the dialog, may set its file name, and returns what execute() returns.
    static std::function<bool(TOpenDialog&)> answer;

private:
    QString filter_;
    QString fileName_;
    QString samplesFolder_;
    QPointer<QFileDialog> dialog_;

    QFileDialog& dialog();
};
