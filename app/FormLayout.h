#pragma once

// The main window's numbers, for every platform: where it starts, the frame
// its outer size allows for, the strip along the top, and the size Open gives
// it for a picture. Pixels at 96 pixels per inch.

#include <cstdint>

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

// A pointer position in logical pixels as the platform reports it to the
// picture: floored, then cut to a 16-bit signed value as a 16-bit word wraps
// (a far-off captured pointer comes back from the other side). NaN is 0.
std::int16_t pointerCoordinate(double logical);

} // namespace form
