#pragma once

// A component with a window of its own, and the window classes of ours: the
// static window procedure finds its object through the pointer kept in the
// window at WM_NCCREATE and forwards to Derived::handleMessage, inside the
// guard.

#include "Guard.h"
#include "app/ComponentBase.h"

#include <windows.h>

#include <string>

class TWinControl : public TObject {
public:
    // Destroys the window, then the background brush it was drawn with.
    ~TWinControl() override;

    HWND handle() const { return hwnd_; }
    TWinControl* parent() const { return parent_; }
    // The font the window draws its text in: the parent's, unless it has its own.
    HFONT font() const { return font_; }
    // Draws the window's text in `font` from now on; the caller keeps it alive.
    void useFont(HFONT font);

    // Position in the parent's client area and size, as the window stands.
    RECT bounds() const;

    // Keyboard focus moves through the controls that have a tab order, in
    // that order within each parent.
    int tabOrder() const { return tabOrder_; }

    // A child that follows this control's client area; only a form has
    // such children.
    virtual void alignChild(TWinControl& child, TAlign how);

protected:
    HWND hwnd_ = nullptr;
    TWinControl* parent_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH background_ = nullptr;
    int tabOrder_ = -1;

    // A child window: the parent's font, visible, above the siblings made
    // before it.
    void createChild(TWinControl& parent, const wchar_t* className, const std::string& text, DWORD style,
                     Bounds bounds, void* param = nullptr);
};

template <typename Derived>
class BaseWindow : public TWinControl {
public:
    // The window goes while the object is still whole: from here on its
    // messages take the default handling, never a member of a destroyed part.
    ~BaseWindow() override
    {
        if (!hwnd_)
            return;
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

protected:
    static const wchar_t* registeredClass();
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
};

template <typename Derived>
const wchar_t* BaseWindow<Derived>::registeredClass()
{
    static const wchar_t* const name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &BaseWindow::procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = Derived::background();
        wc.lpszClassName = Derived::className;
        wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
        RegisterClassExW(&wc); // fails harmlessly when already registered
        return Derived::className;
    }();
    return name;
}

template <typename Derived>
LRESULT CALLBACK BaseWindow<Derived>::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Derived* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (runGuarded([&] { result = self->handleMessage(message, wParam, lParam); }))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
