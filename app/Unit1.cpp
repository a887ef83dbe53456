#include "app/Unit1.h"

#include "app/FormLayout.h"
#include "app/OpenTarget.h"
#include "game/Errors.h"
#include "game/OpenMaze.h"

#include <string>
#include <utility>

TForm1* Form1 = nullptr;
GameState gameState;

namespace {

// Every handler runs inside the application's guard: what it throws goes to
// the error box, never into the platform.
template <typename Handler>
TNotifyEvent guarded(Handler handler)
{
    return [handler](TObject* sender) { Application->dispatch([&] { handler(sender); }); };
}

} // namespace

// The window's description: its components in the order they are made, each
// later one above the earlier ones of the same parent.
TForm1::TForm1()
    : TForm("Form1", "Trulimek! ", {form::startLeft, form::startTop, form::startClientWidth, form::startClientHeight})
{
    Image1 = make<TImage>(*this, "Image1", Bounds{0, 25, 244, 120}, TAlign::alClient);
    Panel1 = make<TPanel>(*this, "Panel1", Bounds{0, 0, 244, form::stripHeight}, TAlign::alTop, clBlack);
    Label3 = make<TLabel>(*Panel1, "Label3", Bounds{4, 3, 53, 19}, "0.0", clWhite);
    Button1 = make<TButton>(*Panel1, "Button1", Bounds{64, 3, 57, 21}, "Otevřít", 0);
    Button2 = make<TButton>(*Panel1, "Button2", Bounds{124, 3, 57, 21}, "Nápověda", 1);
    Button3 = make<TButton>(*this, "Button3", Bounds{184, 3, 57, 21}, "Konec", 1);
    Timer1 = make<TTimer>(*this, "Timer1", 100);
    OpenDialog1 = make<TOpenDialog>(*this, "OpenDialog1", "Bitmaps (*.bmp)|*.bmp");

    Timer1->OnTimer = guarded([this](TObject* sender) { Timer1Timer(sender); });
    Image1->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        Application->dispatch([&] { PaintBox1MouseMove(sender, shift, x, y); });
    };
    Button1->OnClick = guarded([this](TObject* sender) { Button1Click(sender); });
    Button2->OnClick = guarded([this](TObject* sender) { Button2Click(sender); });
    Button3->OnClick = guarded([this](TObject* sender) { Button3Click(sender); });
}

void TForm1::Timer1Timer(TObject*)
{
    stopwatchTick(gameState, *Label3);
}

void TForm1::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y)
{
    pointerMove(gameState, *Image1, *Label3, *Timer1, X, Y);
}

void TForm1::Button1Click(TObject*)
{
    if (!OpenDialog1->execute())
        return;
    OpenTarget<TForm, TImage> target(*Form1, *Image1);
    openMaze(gameState, target, OpenDialog1->loadChosenFile());
}

void TForm1::Button2Click(TObject*)
{
    Application->MessageBox(std::string(messages::helpText), std::string(messages::helpCaption), MB_OK);
}

void TForm1::Button3Click(TObject*)
{
    // The main window: closing it ends the program.
    Form1->close();
}
