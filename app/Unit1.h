#pragma once

// The main window: the black strip with the stopwatch and the three buttons,
// the maze below it. Written once over the components of the platform it is
// built for (its Components.h, see ComponentBase.h); its handlers only
// forward to the game's rules.

// The platform names its components' header (ui/Components.h, ...).
#include TRULIMEK_COMPONENTS_HEADER
#include "game/Game.h"

class TForm1 : public TForm {
public:
    TForm1();

    TPanel* Panel1 = nullptr;
    TLabel* Label3 = nullptr;
    TTimer* Timer1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;

    void Timer1Timer(TObject* Sender);
    void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
};

// The one main window, and what the game remembers between two events: both
// module-level, because the game's state belongs to no object and, like the
// window, lives for the whole run.
extern TForm1* Form1;
extern GameState gameState;
