#pragma once

// The form's plain controls: the black strip, the status label and the push
// buttons. Each window goes with its object (TWinControl's destructor), and
// so does the brush a control is drawn with.

#include "BaseWindow.h"
#include "game/Game.h"

#include <string>

// A flat strip of one colour that holds other controls.
class TPanel : public BaseWindow<TPanel> {
public:
    static constexpr const wchar_t* className = L"TPanel";
    static HBRUSH background() { return nullptr; }

    TPanel(TWinControl& parent, const char* name, Bounds bounds, TAlign align, TColor color);

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

// The status label: an opaque box, its text centred both ways, whose caption
// and background colour the game reads back exactly as last written.
class TLabel : public TWinControl, public StatusDisplay {
public:
    TLabel(TWinControl& parent, const char* name, Bounds bounds, const std::string& caption, TColor color);

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& caption) override;
    TColor color() const override { return color_; }
    void setColor(TColor color) override;

    // The label behind a window handle, or null.
    static TLabel* fromHandle(HWND hwnd);
    // For the parent's WM_CTLCOLORSTATIC: the colours the label is drawn in.
    HBRUSH prepare(HDC dc);

private:
    std::string caption_;
    TColor color_ = 0;
};

// A push button. Its parent forwards the click.
class TButton : public TWinControl {
public:
    TButton(TWinControl& parent, const char* name, Bounds bounds, const std::string& caption, int tabOrder);

    TNotifyEvent OnClick;

    static TButton* fromHandle(HWND hwnd);
    void click();
};
