#include "Components.h"

#include "app/FormLayout.h"
#include "game/Errors.h"
#include "game/loader/PictureLoader.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVariant>
#include <QWindow>

#include <algorithm>

// ---- TForm

namespace {

// "MS Sans Serif" where it is installed; otherwise DejaVu Sans Condensed at
// the same 11 pixels: its text height is the form's 13 pixels too, and it is
// narrow enough for "Nápověda" to fit its 57-pixel button with a margin,
// which plain DejaVu Sans is not.
QFont formFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// What the form's children are aligned by, as a property.
const char* const alignProperty = "align";

void place(QWidget& widget, const char* name, Bounds bounds)
{
    widget.setObjectName(QString::fromUtf8(name));
    widget.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

QColor toQColor(TColor c)
{
    return QColor(red(c), green(c), blue(c));
}

// A mouse event's position in `widget` at the window system's full
// precision. Qt rounds the widget's own position to whole logical pixels,
// which at scale 2 reads every odd device pixel as its neighbour; the
// position in the window is the device pixel divided by the scale, and a
// widget's place in its window is whole logical pixels.
QPointF exactPosition(const QWidget& widget, const QMouseEvent& event)
{
    return event.scenePosition() - QPointF(widget.mapTo(widget.window(), QPoint(0, 0)));
}

// A panel's or a label's face: its window colour, filled in.
void fill(QWidget& widget, TColor color)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, toQColor(color));
    widget.setPalette(p);
}

} // namespace

TForm::TForm(const char* name, const std::string& caption, Bounds place)
{
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(QString::fromStdString(caption));
    setFont(formFont());
    // A fixed frame with the system menu, minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    move(place.left, place.top);
    normalPlace = pos();
    // At scale 2 Qt gives a move over the picture's last column or row to
    // the form, rounded past the picture's edge; it goes on to the picture.
    setMouseTracking(true);
    setClientSize(place.width, place.height);
}

QPoint TForm::placeWithin(const QRect& area, QPoint topLeft, QSize outer)
{
    const form::Point place = form::placeWithin({area.left(), area.top(), area.width(), area.height()},
                                                {topLeft.x(), topLeft.y()}, {outer.width(), outer.height()});
    return {place.x, place.y};
}

void TForm::applySize()
{
    // What the window manager draws around the client area, as far as it is
    // known yet (nothing before the window is first shown).
    const QSize frame = frameGeometry().size() - size();
    const QRect area = screen()->availableGeometry();
    const form::Size shown = shownClientSize();
    const QSize whole = (area.size() - frame).expandedTo(QSize(0, 0));
    const form::Size within = form::clientWithin({area.left(), area.top(), area.width(), area.height()}, shown,
                                                 {frame.width(), frame.height()});
    ownSize_ = QSize(within.width, within.height);
    maximisedSize_ = whole;
    if (windowState().testFlag(Qt::WindowMaximized)) {
        // The whole area, whatever the maze's size; the children keep their
        // places, so the maze stays at the top-left, 1:1. The window system
        // makes it that large: a resize of ours would end the maximised
        // state, so the size is fixed only once it is there (resizeEvent).
        setMaximumSize(whole.expandedTo(minimumSize()));
        fixMaximisedSize();
        alignChildren();
        return;
    }
    // Fixed again on every change: the window manager must not offer the
    // user a size of their own. The size alone keeps the top-left corner.
    setFixedSize(ownSize_);
    offerMaximise();
    const QPoint place = placeWithin(area, pos(), ownSize_ + frame);
    if (place != pos())
        move(place);
    alignChildren();
}

void TForm::offerMaximise()
{
    // A window manager offers maximise (and its undoing) only to a window
    // whose size hints let it change size: the window system's hints reach
    // from the window's own size to the whole area, while the form stays
    // fixed.
    if (QWindow* window = windowHandle()) {
        window->setMinimumSize(ownSize_.boundedTo(maximisedSize_));
        window->setMaximumSize(maximisedSize_.expandedTo(ownSize_));
    }
}

void TForm::fixMaximisedSize()
{
    if (size() == maximisedSize_) {
        setMinimumSize(maximisedSize_);
        setMaximumSize(maximisedSize_);
    }
    offerMaximise();
}

void TForm::showEvent(QShowEvent* event)
{
    // The window system's window is there now, with the form's fixed hints.
    offerMaximise();
    QWidget::showEvent(event);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (windowState().testFlag(Qt::WindowMaximized))
        fixMaximisedSize();
    else if (windowState() == Qt::WindowNoState && isVisible() && !ownSize_.isEmpty() && size() != ownSize_)
        resize(ownSize_); // dragged to another size through the hints that offer maximise
    alignChildren();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Only a normal window's place is the one a restore brings back.
    if (windowState() == Qt::WindowNoState)
        normalPlace = pos();
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Restored: back to the place before, first, so that the size set next
    // keeps that top-left rather than the maximised one.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates away = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if ((change->oldState() & away) && windowState() == Qt::WindowNoState && pos() != normalPlace)
        move(normalPlace);
    // Maximised or restored: the fixed size follows the state.
    applySize();
}

void TForm::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves no child took come here: those of the strip and its label,
    // and those Qt rounded off the picture's edge. A button keeps its own.
    const QPointF inForm = exactPosition(*this, *event);
    for (TImage* image : findChildren<TImage*>(Qt::FindDirectChildrenOnly)) {
        const QPointF at = inForm - QPointF(image->pos());
        const bool over = at.x() >= 0 && at.y() >= 0 && at.x() < image->width() && at.y() < image->height();
        if (over && image->isVisible() && image->pointerMoved(at, event->buttons())) {
            event->accept();
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void TForm::alignChildren()
{
    // Strips along the top take their own height in creation order; the
    // client-aligned child fills what is left below them.
    std::vector<QWidget*> widgets;
    std::vector<form::AlignedChild> aligned;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const auto align = widget->property(alignProperty).value<int>();
        if (align == int(TAlign::alTop) || align == int(TAlign::alClient)) {
            widgets.push_back(widget);
            aligned.push_back({align == int(TAlign::alClient), widget->height()});
        }
    }
    const std::vector<form::Rect> places = form::alignChildren({width(), height()}, aligned);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

// ---- TPanel

TPanel::TPanel(QWidget& parent, const char* name, Bounds bounds, TAlign align, TColor color) : QFrame(&parent)
{
    place(*this, name, bounds);
    setProperty(alignProperty, int(align));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    fill(*this, color);
}

// ---- TLabel

namespace {

TColor toTColor(const QColor& c)
{
    return rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

} // namespace

TLabel::TLabel(QWidget& parent, const char* name, Bounds bounds, const std::string& caption, TColor color)
    : QLabel(&parent)
{
    place(*this, name, bounds);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setCaption(caption);
    setColor(color);
}

std::string TLabel::caption() const
{
    return text().toStdString();
}

void TLabel::setCaption(const std::string& caption)
{
    setText(QString::fromStdString(caption));
}

TColor TLabel::color() const
{
    return toTColor(palette().color(QPalette::Window));
}

void TLabel::setColor(TColor color)
{
    fill(*this, color);
}

// ---- TButton

TButton::TButton(QWidget& parent, const char* name, Bounds bounds, const std::string& caption, int)
    : QPushButton(QString::fromStdString(caption), &parent)
{
    // The tab order is the order of creation, which the form's description
    // keeps: Button1, Button2, Button3.
    place(*this, name, bounds);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    // Another button pressed here takes nothing, as on the platform: its
    // moves go on to the form, which hands those over the maze to it.
    if (event->buttons().testFlag(Qt::LeftButton))
        event->accept();
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held = event->modifiers();
    if (enter
        && form::keyAction(form::Key::enter, held.testFlag(Qt::ShiftModifier),
                           held & (Qt::ControlModifier | Qt::AltModifier))
               == form::KeyAction::pressFocused) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- TImage

TImage::TImage(QWidget& parent, const char* name, Bounds bounds, TAlign align) : QWidget(&parent)
{
    place(*this, name, bounds);
    setProperty(alignProperty, int(align));
    // Moves are reported with no button held, too.
    setMouseTracking(true);
    connect(this, &TImage::mouseMoved, this, [this](int x, int y) {
        if (OnMouseMove)
            OnMouseMove(this, 0, x, y);
    });
}

void TImage::pictureReplaced()
{
    view_ = QImage();
    if (picture_.isBitmap()) {
        if (picture_.bits()) {
            // No copy: the image reads the picture's own pixels, which the
            // game writes in place (the key colours), and is not bound by
            // Qt's limit on the size of images it allocates itself.
            view_ = QImage(reinterpret_cast<const uchar*>(picture_.bits()), picture_.width(), picture_.height(),
                           qsizetype(picture_.width()) * 4, QImage::Format_RGBX8888);
        }
    } else if (picture_.kind() == Picture::Kind::Icon) {
        // The loader keeps the icon's one drawn image, bounded far below
        // what a qsizetype holds.
        const auto& bytes = picture_.fileBytes();
        view_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size()), "ICO");
    }
    // A metafile draws nothing.
    update();
}

// Only the exposed part of the picture is drawn; where there is no picture
// the form's face colour shows through.
void TImage::paintEvent(QPaintEvent* event)
{
    if (view_.isNull())
        return;
    const QRect exposed = event->rect() & QRect(QPoint(0, 0), view_.size() / view_.devicePixelRatio());
    if (exposed.isEmpty())
        return;
    QPainter painter(this);
    // One picture pixel to one logical pixel, whatever the scale factor.
    painter.drawImage(exposed, view_, exposed);
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    if (!pointerMoved(exactPosition(*this, *event), event->buttons()))
        event->ignore();
}

bool TImage::pointerMoved(QPointF position, Qt::MouseButtons buttons)
{
    const bool inside =
        position.x() >= 0 && position.y() >= 0 && position.x() < width() && position.y() < height();
    if (!pointerEnabled_ || !form::reachesPicture(inside, buttons.testFlag(Qt::LeftButton)))
        return false;
    Q_EMIT mouseMoved(form::pointerCoordinate(position.x()), form::pointerCoordinate(position.y()));
    return true;
}

// ---- TTimer

TTimer::TTimer(QObject& owner, const char* name, int interval) : QTimer(&owner)
{
    setObjectName(QString::fromUtf8(name));
    setTimerType(Qt::PreciseTimer);
    setInterval(interval);
    connect(this, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer(this);
    });
}

void TTimer::startTicks()
{
    start();
    if (!isActive())
        throw Exception(std::string(messages::notEnoughTimers));
}

// ---- TOpenDialog

namespace {

// Icons and file types told by the file's name alone. Qt's own provider asks
// the MIME database, which opens and reads every file whose name does not
// tell its type (LICENSE, scripts, temporary files) in each folder the
// dialog lists, while Open is to read the chosen maze and nothing else.
class IconsByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QIcon themed = QIcon::fromTheme(typeOf(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = typeOf(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase mimeTypes_;

    QMimeType typeOf(const QFileInfo& info) const
    {
        return mimeTypes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

} // namespace

std::function<bool(TOpenDialog&)> TOpenDialog::answer;

TOpenDialog::TOpenDialog(QWidget& owner, const char* name, const std::string& filter) : QObject(&owner)
{
    setObjectName(QString::fromUtf8(name));
    const auto bar = filter.find('|');
    filter_ = QString::fromStdString(filter.substr(0, bar));
    samplesFolder_ = installedSamplesFolder();
}

TOpenDialog::~TOpenDialog()
{
    delete dialog_;
}

Picture TOpenDialog::loadChosenFile() const
{
    return loadPictureFromFile(QFile::encodeName(fileName_).toStdString());
}

QString TOpenDialog::sourceTreeSamplesFolder()
{
    const QFileInfo folder(QString::fromUtf8(TRULIMEK_SOURCE_MAZES));
    return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString TOpenDialog::installedSamplesFolder()
{
    // A portable folder keeps the mazes beside the program; an installed
    // program is in <prefix>/games (or bin), the mazes in
    // <prefix>/share/trulimek/mazes; a program in its build tree finds the
    // source tree's.
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {program + QStringLiteral("/mazes"),
                                     program + QStringLiteral("/../share/trulimek/mazes")}) {
        const QFileInfo folder(candidate);
        if (folder.isDir())
            return folder.canonicalFilePath();
    }
    return sourceTreeSamplesFolder();
}

void centreOver(QWidget& dialog, const QWidget* owner)
{
    if (!owner || !owner->isVisible())
        return;
    const QRect frame = owner->frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    const QPoint topLeft = frame.center() - QPoint(size.width() / 2, size.height() / 2);
    dialog.move(TForm::placeWithin(owner->screen()->availableGeometry(), topLeft, size));
}

QFileDialog& TOpenDialog::dialog()
{
    if (dialog_)
        return *dialog_;
    // Widget-based everywhere: it behaves the same on every desktop and
    // takes typed names the same way.
    dialog_ = new QFileDialog(qobject_cast<QWidget*>(parent()));
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    icons_ = std::make_unique<IconsByName>();
    dialog_->setIconProvider(icons_.get());
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilter(filter_);
    // Its own size now, so centring it knows how large it is.
    dialog_->adjustSize();
    // The current folder, as the platform's dialog starts, unless that is
    // the home folder or "/": started from the desktop's menu, it says
    // nothing about where the player's mazes are, and the samples are a
    // better start. So are they for a game run from its build tree.
    const QString current = QDir::currentPath();
    dialog_->setDirectory(current);
    if (!samplesFolder_.isEmpty() && QFileInfo(samplesFolder_).isDir()) {
        const QUrl samples = QUrl::fromLocalFile(samplesFolder_);
        QList<QUrl> sidebar = dialog_->sidebarUrls();
        if (!sidebar.contains(samples))
            sidebar << samples;
        dialog_->setSidebarUrls(sidebar);
        if (current == QDir::homePath() || current == QDir::rootPath()
            || QFileInfo(samplesFolder_).canonicalFilePath() == sourceTreeSamplesFolder())
            dialog_->setDirectory(samplesFolder_);
    }
    return *dialog_;
}

bool TOpenDialog::execute()
{
    if (answer)
        return answer(*this);
    QFileDialog& dialog = this->dialog();
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    centreOver(dialog, dialog.parentWidget());
    const int result = dialog.exec();
    // Return pressed while the file name's completion list is open can leave
    // that list on screen after the dialog has closed, holding the pointer
    // grab, so the maze would get no moves.
    // Nothing else of ours opens a pop-up.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (result != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen.constFirst();
    return true;
}
