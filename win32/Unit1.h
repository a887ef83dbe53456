#pragma once

// The main window: the black strip with the stopwatch and the three buttons,
// the maze below it. Its handlers only forward to the game's rules.

#include "Controls.h"
#include "Game.h"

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

    void Timer1Timer(TComponent* Sender);
    void PaintBox1MouseMove(TComponent* Sender, WPARAM Shift, int X, int Y);
    void Button1Click(TComponent* Sender);
    void Button2Click(TComponent* Sender);
    void Button3Click(TComponent* Sender);
};

// The one main window, and what the game remembers between two events. Both
// live for the whole run, beside the window class rather than in it.
extern TForm1* Form1;
extern GameState gameState;
