#pragma once

// The window's cases, once for every window suite (Qt, Win32 under Wine, the
// page): each suite drives its own window through its own event paths and
// checks the same rows. The page reads them as JSON (tests/web/WindowCasesJson.cpp).
//
// Whole games, the button rule and the real timer play the 40 x 20 example
// maze (ExampleMaze.h). Its window is as wide as the button row, so Image1
// is 241 x 20 pixels.

#include "Observed.h"
#include "game/Color.h"
#include "game/Errors.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace windowCases {

// ---- Layout: the six components with a place (Timer1 and OpenDialog1 have
// none), relative to their parent's client area, as the window starts.
struct Place {
    const char* name;
    const char* parent;
    int left, top, width, height;
    const char* text; // its caption; "" for none
};

inline constexpr Place layout[] = {
    {"Image1", "Form1", 0, 25, 244, 120, ""},
    {"Panel1", "Form1", 0, 0, 244, 25, ""},
    {"Label3", "Panel1", 4, 3, 53, 19, "0.0"},
    {"Button1", "Panel1", 64, 3, 57, 21, "Otevřít"},
    {"Button2", "Panel1", 124, 3, 57, 21, "Nápověda"},
    {"Button3", "Form1", 184, 3, 57, 21, "Konec"},
};

// ---- The window fitted to a picture of a size: client size, Image1's place
// in it, and the outer top-left corner, on a screen of 1280 x 1024 with the
// window first at 154, 131.
struct Fit {
    const char* name;
    const char* file; // each suite writes these files
    int pictureWidth, pictureHeight; // the picture in the file
    int clientWidth, clientHeight;
    int imageLeft, imageTop, imageWidth, imageHeight;
    int left, top;
    // Whether the window had to move or shrink to stay on the screen. The
    // places in those rows are the Qt test screen's; the other windows check
    // the rows where this is false, and their own keeping to the screen
    // apart.
    bool keptOnScreen;
};

inline constexpr Fit fits[] = {
    {"320 x 200", "wide.bmp", 320, 200, 320, 225, 0, 25, 320, 200, 154, 131, false},
    {"1000 x 700", "big.bmp", 1000, 700, 1000, 725, 0, 25, 1000, 700, 154, 131, false},
    {"241 wide: the button row exactly", "narrow.bmp", 241, 10, 241, 35, 0, 25, 241, 10, 154, 131, false},
    // Narrower than the buttons: the window keeps the button row, the maze
    // stays at the left, the rest shows the face colour.
    {"40 x 20", "maze.bmp", 40, 20, 241, 45, 0, 25, 241, 20, 154, 131, false},
    {"empty file: 0 x 0", "empty.bmp", 0, 0, 241, 25, 0, 25, 241, 0, 154, 131, false},
    // Past the right edge: moved left just enough, the top stays.
    {"1200 x 795: moved left", "1200x795.bmp", 1200, 795, 1200, 820, 0, 25, 1200, 795, 80, 131, true},
    // Taller than the screen: as tall as the screen, at its top.
    {"300 x 1100: moved up, cut to the screen", "tall.bmp", 300, 1100, 300, 1024, 0, 25, 300, 999, 154, 0, true},
    {"1600 x 1200: the whole screen, its top-left part shown", "huge.bmp", 1600, 1200, 1280, 1024, 0, 25, 1280, 999, 0, 0, true},
};

// ---- Whole games on the example maze, opened first.
//
// Steps: "mX,Y" a move, "pX,Y" press and hold the left button there, "rX,Y"
// release it there, "t" one tick, "o" open the example maze again. A move
// reaches the maze as the system routes it: over Image1, or anywhere while
// the left button pressed on it is held.
struct Game {
    const char* name;
    const char* steps;
    Observed expected;
};

inline const Game games[] = {
    {"finish under the wall after three ticks", "m3,9 m7,15 t t m25,15 t m35,10", {"0.3", clYellow, false, 0, 35, 10}},
    {"finish before the first tick", "m3,9 m7,15 m25,15 m35,10 m30,10", {"0.0", clYellow, false, 0, 35, 10}},
    {"leaving and coming back across the wall", "m3,9 m6,12 m15,5 t m25,5", {"CHYBA", clAqua, false, 1, 25, 5}},
    {"a run begun off the start crashes at its first test", "m21,18 m22,18", {"CHYBA", clAqua, false, 0, 22, 18}},
    {"back on the start is ready again", "m3,9 m6,9 t m25,9 m5,9", {"0.0", clWhite, false, 0, 5, 9}},
    // With the button held after a press on the maze, moves off the maze and
    // off the window still count, as negative positions; once it is
    // released, moves over the strip do not.
    {"held button: moves outside are reported", "m3,9 p3,9 m6,9 m-7,9 t m-7,-30 r-7,-30 m10,-10",
     {"0.1", clWhite, true, 1, -7, -30}},
    {"held button: a wall crossed outside the maze's view still counts", "m3,9 p3,9 m6,9 m15,-5 m25,5",
     {"CHYBA", clAqua, false, 0, 25, 5}},
    {"opening a maze during a run keeps it running", "m3,9 m6,9 t o t m8,10", {"0.2", clWhite, true, 2, 8, 10}},
};

// ---- Moves that arrive together: after `before`, the moves of `path` reach
// the window at once (on Windows one WM_MOUSEMOVE for the last of them, the
// others in the system's history of moves; Qt and the page get each). Every
// position is swept, as the pointer passed through it.
struct MergedMoves {
    const char* name;
    const char* before;
    const char* path;
    Observed expected;
};

inline const MergedMoves mergedMoves[] = {
    // One straight line from 6,9 to 25,10 would cross the wall column.
    {"a fast U-turn round the wall's end", "m3,9 m6,9", "m15,10 m18,15 m22,15 m25,10",
     {"0.0", clWhite, true, 0, 25, 10}},
    // The last move alone, from 6,9 to 15,10, would not touch the wall.
    {"through the wall and back in one go", "m3,9 m6,9", "m15,10 m22,10 m15,10", {"CHYBA", clAqua, false, 0, 22, 10}},
};

// ---- The button rule: after "m3,9", a press of `button` at 3,9 (none: no
// press) and "m6,9", which starts a run, one move to a place. It is reported
// (LastX, LastY become the place) when the place is over Image1, whatever
// the button, or when the left button is held; otherwise nothing changes.
enum class Button { None, Left, Right, Middle };

struct ButtonName {
    Button button;
    const char* name;
};

inline constexpr ButtonName buttons[] = {
    {Button::Left, "left"}, {Button::Right, "right"}, {Button::Middle, "middle"}, {Button::None, "none"}};

struct PointerPlace {
    const char* name;
    int x, y;
    bool overImage;
};

inline constexpr PointerPlace places[] = {
    {"left of the window", -7, 9, false},
    {"right of the window", 300, 9, false},
    {"over the strip", 10, -10, false},
    {"below the window", 10, 40, false},
    // Image1's right and bottom edge: the first column and row outside it.
    {"at x = width", 241, 9, false},
    {"at y = height", 10, 20, false},
    {"the last column inside", 240, 9, true},
    {"the last row inside", 10, 19, true},
};

constexpr bool reported(Button button, const PointerPlace& place)
{
    return place.overImage || button == Button::Left;
}

// ---- A drag onto the maze from a press elsewhere in the window: after
// "m3,9 m6,9" (a run), the left button or a finger goes down at x, y (in
// picture coordinates: the strip lies above the picture), moves one pixel to
// the right there, then over the maze to 7,9 and 8,10, and is released at
// 8,10; then the pointer moves to 9,10. Each suite routes the press and the
// moves as its system does. A press of the left button on a button keeps
// the pointer on the button until its release, so no move reaches the maze;
// a press on the strip or its label, or of another button anywhere, takes
// it nowhere, so the moves over the maze are reported. The move after the
// release is reported either way. A finger plays as the left button does.
enum class Pointer { LeftButton, RightButton, Finger };

struct DragOnto {
    const char* name;
    Pointer pointer;
    int x, y;
    bool reported;
};

inline constexpr DragOnto dragsOnto[] = {
    {"left button from the strip", Pointer::LeftButton, 1, -13, true},
    {"left button from the label", Pointer::LeftButton, 30, -13, true},
    {"left button from a button", Pointer::LeftButton, 152, -12, false},
    {"right button from a button", Pointer::RightButton, 152, -12, true},
    {"finger from the strip", Pointer::Finger, 1, -13, true},
    {"finger from the label", Pointer::Finger, 30, -13, true},
    {"finger from a button", Pointer::Finger, 152, -12, false},
};

// ---- Keys and the focus, on the window as it starts. Steps: "tab",
// "shift+tab", "enter", "shift+enter", "ctrl+enter", "space" (each key
// pressed and released where the focus is), "click" (the left button
// pressed and released on the maze area at 10,10). Then `focused` has the
// focus, and the help box was shown `helpBoxes` times: Button2's press is
// the one every suite counts alike. The window starts with the focus on the
// first stop, a click on the maze leaves it where it is, Enter presses the
// focused button as Space does, and with Ctrl held it presses nothing.
struct KeyCase {
    const char* name;
    const char* steps;
    const char* focused;
    int helpBoxes;
};

inline constexpr KeyCase keyCases[] = {
    {"at start: the first stop", "", "Button1", 0},
    {"Tab", "tab", "Button2", 0},
    {"Tab round to the first", "tab tab tab", "Button1", 0},
    {"Shift+Tab goes back from the first to the last", "shift+tab", "Button3", 0},
    {"Shift+Tab twice", "shift+tab shift+tab", "Button2", 0},
    {"a click on the maze keeps the focus", "click", "Button1", 0},
    {"a click on the maze keeps a moved focus", "tab click", "Button2", 0},
    {"Enter presses the focused button", "tab enter", "Button2", 1},
    {"Shift+Enter too", "tab shift+enter", "Button2", 1},
    {"Ctrl+Enter presses nothing", "tab ctrl+enter", "Button2", 0},
    {"Enter after a click on the maze", "shift+tab shift+tab click enter", "Button2", 1},
    {"Space after a click on the maze", "tab click space", "Button2", 1},
};

// ---- The pixel under the pointer at a scale: a picture pixel is drawn over
// scale x scale device pixels, and each of them reads as that pixel, the
// odd device pixels at scale 2 too. Positions are in device pixels from
// Image1's top-left corner; a suite checks the rows of the scale it runs at.
struct DevicePixel {
    const char* name;
    int scale;
    int deviceX, deviceY;
    int pictureX, pictureY;
};

inline constexpr DevicePixel devicePixels[] = {
    {"the first device pixel", 1, 0, 0, 0, 0},
    {"the last one inside", 1, 240, 19, 240, 19},
    {"the first device pixel of the first picture pixel", 2, 0, 0, 0, 0},
    {"the second device pixel of the first picture pixel", 2, 1, 1, 0, 0},
    {"the odd device pixel of 149, 9", 2, 299, 19, 149, 9},
    {"the even device pixel of 150, 10", 2, 300, 20, 150, 10},
    {"the odd device pixel of 150, 10", 2, 301, 21, 150, 10},
    {"the last device pixel inside", 2, 481, 39, 240, 19},
};

// ---- The real timer: from the start, moves along the path below it every
// `every` ms for at least `forAtLeast` ms (and until `tenths` have come, or
// `atMost` ms). Each move before the first tick enables the running timer
// again, which must not restart its period.
struct RealTimer {
    int startX, startY;
    int pathX[3];
    int pathY;
    int every, forAtLeast, atMost;
    int tenths;
};

inline constexpr RealTimer realTimer{3, 9, {6, 7, 8}, 12, 30, 350, 1000, 2};

// ---- What a handler throws, and the error box's text for it: the same in
// every host.
enum class Thrown { OurException, OutOfMemory, OtherException, NotAnException };

struct ErrorText {
    const char* name;
    Thrown thrown;
    std::string text() const
    {
        switch (thrown) {
        case Thrown::OurException: return "thrown by a handler";
        case Thrown::OutOfMemory: return std::string(messages::outOfMemory);
        case Thrown::OtherException: return "not one of ours";
        case Thrown::NotAnException: break;
        }
        return std::string(messages::unknownException);
    }
};

inline constexpr ErrorText errorTexts[] = {
    {"an Exception", Thrown::OurException},
    {"std::bad_alloc", Thrown::OutOfMemory},
    {"another std::exception", Thrown::OtherException},
    {"not an exception", Thrown::NotAnException},
};

[[noreturn]] inline void throwCase(Thrown thrown)
{
    switch (thrown) {
    case Thrown::OurException: throw EInvalidOperation("thrown by a handler");
    case Thrown::OutOfMemory: throw std::bad_alloc();
    case Thrown::OtherException: throw std::runtime_error("not one of ours");
    case Thrown::NotAnException: break;
    }
    throw 42;
}

} // namespace windowCases
