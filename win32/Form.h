#pragma once

// A top-level form whose outer size is its client size plus a nominal frame
// (app/FormLayout.h), and whose aligned children (alTop, alClient) follow its
// client area. Its border is fixed: the user cannot drag it to another size.

#include "BaseWindow.h"

#include <functional>
#include <utility>
#include <vector>

class TForm : public BaseWindow<TForm>, public FormSize<TForm>, public ComponentOwner {
    friend FormSize<TForm>;

public:
    static constexpr const wchar_t* className = L"TForm1";
    static HBRUSH background() { return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); }

    static constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
                                   | WS_CLIPCHILDREN;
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

    void applySize();
    void alignChildren();
};
