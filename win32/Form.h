#pragma once

// A top-level form whose outer size is its client size plus a nominal frame
// (app/FormLayout.h), and whose aligned children (alTop, alClient) follow its
// client area. The user cannot drag it to another size; it maximises to the
// work area and restores to its own size.

#include "BaseWindow.h"

#include <functional>
#include <utility>
#include <vector>

class TForm : public BaseWindow<TForm>, public FormSize<TForm>, public ComponentOwner {
    friend FormSize<TForm>;

public:
    static constexpr const wchar_t* className = L"TForm1";
    static HBRUSH background() { return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); }

    // A sizing frame (WS_THICKFRAME) whose sizing the form takes away again
    // (WM_NCHITTEST, WM_GETMINMAXINFO): without one, Wine gives its X window
    // equal minimum and maximum size hints, and a window manager never
    // maximises it.
    static constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX
                                   | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    static constexpr DWORD exStyle = WS_EX_CONTROLPARENT;

    // Hidden until the application shows it. `place` holds the outer
    // top-left corner and the client size.
    TForm(const char* name, const std::string& caption, Bounds place);
    ~TForm() override;

    // Chooses the face and height every text of the form is drawn in, so
    // that each button's caption fits it; once its components are made.
    void fitCaptions();

    // Asks the form to close: the main form ends the application.
    void close();

    void alignChild(TWinControl& child, TAlign how) override;

    // The controls the Tab key moves through, in order.
    std::vector<HWND> tabCycle() const;
    // Moves the focus on from the window that has it; false when that window
    // is none of this form's.
    bool moveFocus(HWND from, bool backwards);
    // Presses the button of this form that has the focus, as a click does;
    // false when `focused` is none of its buttons.
    bool pressButton(HWND focused);

    // Told when the form is destroyed, by whoever holds on to it.
    std::function<void(TForm*)> OnDestroy;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HFONT ownFont_ = nullptr;
    // The control that had the focus when the form was last active.
    HWND focused_ = nullptr;
    std::vector<std::pair<TWinControl*, TAlign>> aligned_;
    // The outer size applySize() chose, which the window keeps unless
    // maximised; none before the first.
    SIZE ownSize_{0, 0};
    // Maximised when last sized: a restore fits the own size to the work area.
    bool zoomed_ = false;

    void applySize();
    void alignChildren();
};
