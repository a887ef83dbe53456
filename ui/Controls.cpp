#include "Controls.h"

#include "Errors.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>

// ---- TForm

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::setOuterWidth(int width)
{
    clientWidth_ = std::max(width - frameWidth, 0);
    applySize();
}

void TForm::setOuterHeight(int height)
{
    clientHeight_ = std::max(height - frameHeight, 0);
    applySize();
}

void TForm::setClientSize(int width, int height)
{
    clientWidth_ = std::max(width, 0);
    clientHeight_ = std::max(height, 0);
    applySize();
}

QPoint TForm::placeWithin(const QRect& area, QPoint topLeft, QSize outer)
{
    const int x = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - outer.height()));
    return {x, y};
}

void TForm::applySize()
{
    // What the window manager draws around the client area, as far as it is
    // known yet (nothing before the window is first shown).
    const QSize frame = frameGeometry().size() - size();
    const QRect area = screen()->availableGeometry();
    const QSize client = QSize(std::max(clientWidth_, minClientWidth), clientHeight_)
                             .boundedTo((area.size() - frame).expandedTo(QSize(0, 0)));
    // Fixed again on every change: the window manager must not offer the
    // user a size of their own. The size alone keeps the top-left corner.
    setFixedSize(client);
    const QPoint place = placeWithin(area, pos(), client + frame);
    if (place != pos())
        move(place);
    alignChildren();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignChildren();
}

void TForm::alignChildren()
{
    // Strips along the top take their own height in creation order; the
    // client-aligned child fills what is left below them.
    int top = 0;
    QWidget* client = nullptr;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const QString align = widget->property("align").toString();
        if (align == QLatin1String("alTop")) {
            widget->setGeometry(0, top, width(), widget->height());
            top += widget->height();
        } else if (align == QLatin1String("alClient")) {
            client = widget;
        }
    }
    if (client)
        client->setGeometry(0, top, width(), std::max(height() - top, 0));
}

// ---- TLabel

namespace {

QColor toQColor(TColor c)
{
    return QColor(red(c), green(c), blue(c));
}

TColor toTColor(const QColor& c)
{
    return rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

} // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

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
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

// ---- TImage

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // Moves are reported with no button held, too.
    setMouseTracking(true);
}

void TImage::setPicture(Picture picture)
{
    picture_ = std::move(picture);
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
        const auto& bytes = picture_.fileBytes();
        view_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "ICO");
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

std::int16_t TImage::toPictureCoordinate(double logical)
{
    if (std::isnan(logical))
        return 0;
    const double floored = std::floor(logical);
    // Far beyond any screen; clamped only so the conversion is defined.
    const double bounded = std::clamp(floored, -2147483648.0, 2147483647.0);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(bounded)));
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    const bool inside =
        position.x() >= 0 && position.y() >= 0 && position.x() < width() && position.y() < height();
    if (!pointerEnabled_ || (!inside && !event->buttons().testFlag(Qt::LeftButton))) {
        event->ignore();
        return;
    }
    Q_EMIT mouseMoved(toPictureCoordinate(position.x()), toPictureCoordinate(position.y()));
}

// ---- TTimer

TTimer::TTimer(QObject* parent) : QTimer(parent)
{
    setTimerType(Qt::PreciseTimer);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled_) {
        stop();
        return;
    }
    start();
    // The flag stays on, as the game expects; it just gets no ticks.
    if (!isActive())
        throw Exception(std::string(messages::notEnoughTimers));
}

// ---- TOpenDialog

std::function<bool(TOpenDialog&)> TOpenDialog::answer;

TOpenDialog::TOpenDialog(QObject* parent) : QObject(parent) {}

QString TOpenDialog::installedSamplesFolder()
{
    // The program in <prefix>/games (or bin), the mazes in
    // <prefix>/share/trulimek/mazes.
    const QFileInfo folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/trulimek/mazes"));
    return folder.isDir() ? folder.canonicalFilePath() : QString();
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
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilter(filter_);
    // Its own size now, so centring it knows how large it is.
    dialog_->adjustSize();
    // The current folder, as the platform's dialog starts, unless that is
    // the home folder or "/": started from the desktop's menu, it says
    // nothing about where the player's mazes are, and the samples are a
    // better start.
    const QString current = QDir::currentPath();
    dialog_->setDirectory(current);
    if (!samplesFolder_.isEmpty() && QFileInfo(samplesFolder_).isDir()) {
        const QUrl samples = QUrl::fromLocalFile(samplesFolder_);
        QList<QUrl> sidebar = dialog_->sidebarUrls();
        if (!sidebar.contains(samples))
            sidebar << samples;
        dialog_->setSidebarUrls(sidebar);
        if (current == QDir::homePath() || current == QDir::rootPath())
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
