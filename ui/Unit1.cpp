#include "Unit1.h"

#include "Application.h"
#include "Errors.h"
#include "OpenMaze.h"
#include "ui_Unit1.h"

#include <QFile>
#include <QFont>

TForm1* Form1 = nullptr;
GameState gameState;

namespace {

// Open sets the outer size from the picture's: the frame, and below the
// caption the strip above the picture (25 pixels, as Panel1 stands).
constexpr int openMarginWidth = TForm::frameWidth;        // 6
constexpr int openMarginHeight = TForm::frameHeight + 25; // 50

// The Open command's view of this window.
class OpenTarget final : public MazeHost {
public:
    OpenTarget(TForm& form, TImage& image) : form_(form), image_(image) {}

    Picture& replacePicture(Picture picture) override
    {
        image_.setPicture(std::move(picture));
        return image_.picture();
    }
    void fitToPicture(std::int32_t width, std::int32_t height) override
    {
        form_.setOuterWidth(width + openMarginWidth);
        form_.setOuterHeight(height + openMarginHeight);
    }
    void enablePointer() override
    {
        image_.update();
        image_.setPointerEnabled(true);
    }

private:
    TForm& form_;
    TImage& image_;
};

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

} // namespace

TForm1::TForm1()
{
    Ui::TForm1 form;
    form.setupUi(this);
    Panel1 = form.Panel1;
    Label3 = form.Label3;
    Image1 = form.Image1;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFilter(QStringLiteral("Bitmaps (*.bmp)"));
    OpenDialog1->setSamplesFolder(TOpenDialog::installedSamplesFolder());

    setFont(formFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    move(154, 131);
    setClientSize(244, 145);

    // Every handler runs inside the application's guard: what it throws goes
    // to the error box, never into Qt.
    connect(Timer1, &QTimer::timeout, this, [this] { Application->dispatch([this] { Timer1Timer(Timer1); }); });
    connect(Image1, &TImage::mouseMoved, this, [this](int x, int y) {
        Application->dispatch([&] { PaintBox1MouseMove(Image1, {}, x, y); });
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Application->dispatch([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Application->dispatch([this] { Button2Click(Button2); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Application->dispatch([this] { Button3Click(Button3); }); });
}

void TForm1::Timer1Timer(QObject*)
{
    stopwatchTick(gameState, *Label3);
}

void TForm1::PaintBox1MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    pointerMove(gameState, *Image1, *Label3, *Timer1, X, Y);
}

void TForm1::Button1Click(QObject*)
{
    if (!OpenDialog1->execute())
        return;
    OpenTarget target(*this, *Image1);
    openMaze(gameState, target, QFile::encodeName(OpenDialog1->fileName()).toStdString());
}

void TForm1::Button2Click(QObject*)
{
    Application->MessageBox(QString::fromUtf8(messages::helpText), QString::fromUtf8(messages::helpCaption), MB_OK);
}

void TForm1::Button3Click(QObject*)
{
    // The main window: closing it ends the program.
    this->close();
}
