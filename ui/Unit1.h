#pragma once

// The main window: the black strip with the stopwatch and the three buttons,
// the maze below it. Its handlers only forward to the game's rules.

#include "Controls.h"
#include "Game.h"

#include <QFrame>
#include <QPushButton>

class TForm1 : public TForm {
public:
    TForm1();

    QFrame* Panel1 = nullptr;
    TLabel* Label3 = nullptr;
    TTimer* Timer1 = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    void Timer1Timer(QObject* Sender);
    void PaintBox1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
};

// The one main window, and what the game remembers between two events: both
// module-level, because the game's state belongs to no object and, like the
// window, lives for the whole run.
extern TForm1* Form1;
extern GameState gameState;
