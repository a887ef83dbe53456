/*
 * Builds the panel, label and button windows and ties the system's messages back to their objects.
 * The label and button are windows of system classes, so each stores its object pointer in the
 * window's user data. Their parent receives the notifications and passes them to
 * forwardFromChild(), which finds the object by handle and calls click() or prepare().
 */
#include "StaticControls.h"

#include "Notifications.h"
#include "game/system/WideText.h"

namespace {

// The control of ours behind a window of a system class, or null.
template <typename Control>
Control* controlOfClass(HWND hwnd, const wchar_t* systemClass)
{
    // A longer class name is cut to 15 characters, which still cannot match the short names asked
    // for here. The comparison ignores case, so "STATIC" and "Static" are the same.
    wchar_t name[16] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, 16) || lstrcmpiW(name, systemClass) != 0)
        return nullptr;
    // Null until the control's constructor has stored its pointer, so messages sent during
    // creation find no object.
    return reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

} // namespace

bool forwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const auto child = reinterpret_cast<HWND>(lParam);
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (TButton* button = TButton::fromHandle(child)) {
            button->click();
            result = 0;
            return true;
        }
    } else if (message == WM_CTLCOLORSTATIC) {
        if (TLabel* label = TLabel::fromHandle(child)) {
            // The brush handle is the message's result: the system fills the label's background
            // with it.
            result = reinterpret_cast<LRESULT>(label->prepare(reinterpret_cast<HDC>(wParam)));
            return true;
        }
    }
    return false;
}

// ---- TPanel

TPanel::TPanel(TWinControl& parent, const char*, Bounds bounds, TAlign align, TColor color)
{
    background_ = CreateSolidBrush(toColorRef(color));
    // No focus of its own, but first among its parent's stops, so the
    // buttons on it come before those beside it.
    tabOrder_ = 0;
    // The brush is made before the window, so an erase during creation already has it. Clipping
    // the children keeps the strip's fill from painting over them.
    createChild(parent, registeredClass(), "", WS_CLIPSIBLINGS | WS_CLIPCHILDREN, bounds, this);
    // Lets dialog-style Tab navigation step into the panel's children instead of treating it as a
    // single control.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    parent.alignChild(*this, align);
}

LRESULT TPanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Controls on the panel notify the panel, not the form, so it has to forward for them itself.
    if (forwardFromChild(message, wParam, lParam, result))
        return result;
    if (message == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(hwnd_, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, background_);
        // Nonzero tells Windows that the background is already erased.
        return 1;
    }
    return defaultHandling(message, wParam, lParam);
}

// ---- TLabel

TLabel::TLabel(TWinControl& parent, const char*, Bounds bounds, const std::string& caption, TColor color)
    : caption_(caption), color_(color)
{
    background_ = CreateSolidBrush(toColorRef(color));
    createChild(parent, L"STATIC", caption, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, bounds);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TLabel* TLabel::fromHandle(HWND hwnd)
{
    return controlOfClass<TLabel>(hwnd, L"Static");
}

void TLabel::setCaption(const std::string& caption)
{
    // The caption is kept apart from the window text, so caption() does not depend on the
    // conversion for display.
    caption_ = caption;
    SetWindowTextW(hwnd_, sys::toWideForDisplay(caption).c_str());
}

void TLabel::setColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    HBRUSH old = background_;
    background_ = CreateSolidBrush(toColorRef(color));
    // The old brush goes only after background_ holds the new one, so prepare() never hands out a
    // deleted brush. The repaint requested next makes the parent ask for the colours again.
    DeleteObject(old);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH TLabel::prepare(HDC dc)
{
    // The text background matches the brush, so no differently coloured box shows behind the
    // letters.
    SetBkColor(dc, toColorRef(color_));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return background_;
}

// ---- TButton

TButton::TButton(TWinControl& parent, const char*, Bounds bounds, const std::string& caption, int tabOrder)
{
    tabOrder_ = tabOrder;
    createChild(parent, L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, bounds);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TButton* TButton::fromHandle(HWND hwnd)
{
    return controlOfClass<TButton>(hwnd, L"Button");
}

void TButton::click()
{
    // A button without a handler ignores its clicks.
    if (OnClick)
        OnClick(this);
}
