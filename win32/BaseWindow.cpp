/*
 * Creates, measures and destroys the native windows behind the controls; createChild sets the
 * handle that bounds and useFont work on.
 */
#include "BaseWindow.h"

#include "game/system/WideText.h"
#include "game/Errors.h"

TWinControl::~TWinControl()
{
    // Already null for BaseWindow descendants, whose own destructor destroys the window first.
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (background_)
        DeleteObject(background_);
}

RECT TWinControl::bounds() const
{
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // The RECT is mapped as two POINTs: with the parent's client origin at screen (100, 50), a
    // corner at (110, 80) becomes (10, 30).
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void TWinControl::alignChild(TWinControl&, TAlign) {}

void TWinControl::useFont(HFONT font)
{
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

void TWinControl::createChild(TWinControl& parent, const wchar_t* className, const std::string& text, DWORD style,
                              Bounds bounds, void* param)
{
    parent_ = &parent;
    font_ = parent.font();
    // For a BaseWindow class, param must be the object: its procedure stores hwnd_ through it
    // before this call returns.
    hwnd_ = CreateWindowExW(0, className, sys::toWideForDisplay(text).c_str(), style | WS_CHILD | WS_VISIBLE, bounds.left,
                            bounds.top, bounds.width, bounds.height, parent.handle(), nullptr,
                            GetModuleHandleW(nullptr), param);
    if (!hwnd_)
        throw Exception(sys::win32ErrorMessage(GetLastError()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
