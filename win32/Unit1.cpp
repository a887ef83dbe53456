#include "Unit1.h"

#include "Application.h"
#include "OpenMaze.h"

TForm1* Form1 = nullptr;
GameState gameState;


namespace {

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
        form_.setOuterWidth(width + 6);
        form_.setOuterHeight(height + 50);
    }
    void enablePointer() override
    {
        InvalidateRect(image_.handle(), nullptr, FALSE);
        image_.setPointerEnabled(true);
    }

private:
    TForm& form_;
    TImage& image_;
};

} // namespace

// The window's description: its components in the order they are made, each
// later one above the earlier ones of the same parent.
TForm1::TForm1() : TForm("Trulimek! ", 154, 131, 244, 145)
{
    Image1 = own<TImage>(*this, 0, 25, 244, 120);
    align(Image1, Align::alClient);
    Panel1 = own<TPanel>(*this, 0, 0, 244, 25, clBlack, 0);
    align(Panel1, Align::alTop);
    Label3 = own<TLabel>(*Panel1, 4, 3, 53, 19, "0.0", clWhite);
    Button1 = own<TButton>(*Panel1, 64, 3, 57, 21, "Otevřít", 0);
    Button2 = own<TButton>(*Panel1, 124, 3, 57, 21, "Nápověda", 1);
    Button3 = own<TButton>(*this, 184, 3, 57, 21, "Konec", 1);
    // Button3 lies above the strip it overlaps.
    SetWindowPos(Button3->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Timer1 = own<TTimer>(100);
    OpenDialog1 = own<TOpenDialog>(*this, "Bitmaps (*.bmp)|*.bmp");

    // Every handler runs inside the application's guard: what it throws goes
    // to the error box, never into Windows.
    Timer1->OnTimer = [this] { Application->dispatch([this] { Timer1Timer(Timer1); }); };
    Image1->OnMouseMove = [this](int x, int y) {
        Application->dispatch([&] { PaintBox1MouseMove(Image1, 0, x, y); });
    };
    Button1->OnClick = [this] { Application->dispatch([this] { Button1Click(Button1); }); };
    Button2->OnClick = [this] { Application->dispatch([this] { Button2Click(Button2); }); };
    Button3->OnClick = [this] { Application->dispatch([this] { Button3Click(Button3); }); };
}

void TForm1::Timer1Timer(TComponent*)
{
    stopwatchTick(gameState, *Label3);
}

void TForm1::PaintBox1MouseMove(TComponent*, WPARAM, int X, int Y)
{
    pointerMove(gameState, *Image1, *Label3, *Timer1, X, Y);
}

void TForm1::Button1Click(TComponent*)
{
    if (!OpenDialog1->execute())
        return;
    OpenTarget target(*Form1, *Image1);
    openMaze(gameState, target, OpenDialog1->fileName());
}

void TForm1::Button2Click(TComponent*)
{
    Application->MessageBox(std::string(messages::helpText), std::string(messages::helpCaption), MB_OK);
}

void TForm1::Button3Click(TComponent*)
{
    Form1->close();
}
