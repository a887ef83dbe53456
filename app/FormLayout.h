#pragma once

// The main window's numbers, for every platform: where it starts, the frame
// its outer size allows for, the strip along the top, and the size Open gives
// it for a picture. Pixels at 96 pixels per inch.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace form {

// The outer top-left corner on the screen and the client size at start.
inline constexpr int startLeft = 154;
inline constexpr int startTop = 131;
inline constexpr int startClientWidth = 244;
inline constexpr int startClientHeight = 145;

// The frame and caption the outer size allows for, whatever the system
// actually draws: the client area is exactly the outer size minus these.
inline constexpr int frameWidth = 6;
inline constexpr int frameHeight = 25;

// Panel1, the black strip above the picture.
inline constexpr int stripHeight = 25;

// The client area is never narrower than the row of buttons (the right edge
// of Button3), so no button is cut off and no scroll bar takes rows from the
// picture; the extra width shows the face colour.
inline constexpr int narrowestClientWidth = 241;

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Size&) const = default;
};

// The outer size Open gives the window for a picture: the picture, the strip
// above it and the frame.
Size outerSizeFor(std::int32_t pictureWidth, std::int32_t pictureHeight);

// The client size a window of this outer size asks for (never negative).
Size clientSizeFor(Size outer);

// The client size shown for the one asked for: never narrower than the
// buttons. A platform may make it smaller still to stay on the screen.
Size shownClientSize(Size client);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Point&) const = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Rect&) const = default;
};

// The client size a window framed by `frame` may have on the work area
// `area` (the screen without the taskbar): the one asked for, never larger
// than the area leaves, never negative. A larger maze shows its top-left part.
Size clientWithin(Rect area, Size client, Size frame);

// Where a window (or a box) of outer size `outer` goes on the work area: its
// top-left corner kept, moved left and up just enough to keep it on the
// area, and never above or left of the area.
Point placeWithin(Rect area, Point topLeft, Size outer);

// A child aligned to the form: a strip along the top at its own height, or
// the one that fills the client area left below the strips.
struct AlignedChild {
    bool fillsClient = false;
    std::int32_t height = 0;
};

// Each aligned child's place in a client area of that size, in the order
// given (the order of creation): the strips stack from the top, the
// client-aligned child takes what they leave.
std::vector<Rect> alignChildren(Size client, std::span<const AlignedChild> children);

// The order Tab visits the focusable controls in. Each control is named by
// its path of tab orders from the form down (its parent's place in its own
// parent, ..., its own place in its parent); paths compare in dictionary
// order and equal ones keep the order given. Returns indices into `paths`.
std::vector<std::size_t> tabCycle(std::span<const std::vector<int>> paths);

// The place in a cycle of `count` stops that Tab (or Shift+Tab, backwards)
// moves the focus to from place `at`, or from outside the cycle (nullopt):
// the first stop forwards, the last backwards. `count` must not be 0.
std::size_t nextTabStop(std::size_t count, std::optional<std::size_t> at, bool backwards);

// The keys the window acts on itself, whichever of its buttons has the focus.
enum class Key { tab, enter, other };

// What a key pressed in the window does: Tab moves the focus to the next stop
// of the cycle and Shift+Tab to the one before; Enter, with or without Shift,
// presses the focused button at once, as on the system's own dialogs. With
// Ctrl or Alt held, neither: those are the system's and the browser's. Space
// is each button's own (it presses on the key's release, the button shown
// pushed in meanwhile), alike on every host.
enum class KeyAction { none, nextStop, previousStop, pressFocused };

constexpr KeyAction keyAction(Key key, bool shift, bool ctrlOrAlt)
{
    if (ctrlOrAlt)
        return KeyAction::none;
    switch (key) {
    case Key::tab: return shift ? KeyAction::previousStop : KeyAction::nextStop;
    case Key::enter: return KeyAction::pressFocused;
    case Key::other: break;
    }
    return KeyAction::none;
}

// Whether a pointer move reaches the picture's handler: over the picture
// always, off it only while the left button is held after a press on it (the
// picture has the pointer captured, so a drag off the maze is still swept).
constexpr bool reachesPicture(bool overPicture, bool leftButtonHeld)
{
    return overPicture || leftButtonHeld;
}

// A pointer position in logical pixels as the platform reports it to the
// picture: floored, then cut to a 16-bit signed value as a 16-bit word wraps
// (a far-off captured pointer comes back from the other side). NaN is 0.
std::int16_t pointerCoordinate(double logical);

} // namespace form
