#pragma once

// The picture control. Draws its picture 1:1 at its top-left corner straight
// from the picture's own pixel buffer, and reports pointer moves in picture
// coordinates while its own enabled flag is set. That flag is not the
// window's: it neither greys the picture nor stops the pointer capture.

#include "BaseWindow.h"
#include "game/Game.h"
#include "game/Picture.h"

class TImage : public BaseWindow<TImage>, public PixelSource {
public:
    static constexpr const wchar_t* className = L"TImage";
    static HBRUSH background() { return nullptr; }

    TImage(TWinControl& parent, const char* name, Bounds bounds, TAlign align);
    ~TImage() override;

    // Replaces the picture and repaints.
    void setPicture(Picture picture);
    Picture& picture() { return picture_; }
    const Picture& picture() const { return picture_; }

    bool pointerEnabled() const { return pointerEnabled_; }
    void setPointerEnabled(bool enabled) { pointerEnabled_ = enabled; }

    // The canvas's pixel read.
    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture_.pixel(x, y); }

    // Draws the picture's pixels anew, after they were written in place.
    void repaint() { InvalidateRect(hwnd_, nullptr, FALSE); }

    TMouseMoveEvent OnMouseMove;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    Picture picture_;
    HICON icon_ = nullptr;
    bool pointerEnabled_ = false;

    void paint(HDC dc, const RECT& exposed);
};
