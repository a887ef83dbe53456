#pragma once

// Small stand-ins for the platform's components the window is built from:
// the form with aligned children, the black strip, the status label, the
// buttons, the picture control, the stopwatch timer and the open-file dialog.
// Win32 only: every window of ours finds its object through the pointer kept
// in the window at WM_NCCREATE, and every procedure runs inside the guard, so
// no exception ever unwinds through a Win32 frame.

#include "Game.h"
#include "Picture.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs f; an exception it throws is shown in the error box and swallowed.
// Returns whether f ran to its end.
bool runGuarded(const std::function<void()>& f);

// What the form owns and destroys.
class TComponent {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent() = default;
};

// A component with a window of its own.
class TWinControl : public TComponent {
public:
    ~TWinControl() override;

    HWND handle() const { return hwnd_; }
    TWinControl* parent() const { return parent_; }
    // The font the window draws its text in: the parent's, unless it has its own.
    HFONT font() const { return font_; }

    // Position in the parent's client area and size, as the window stands.
    RECT bounds() const;

    // Keyboard focus moves through the controls that have a tab order, in
    // that order within each parent.
    int tabOrder() const { return tabOrder_; }

protected:
    HWND hwnd_ = nullptr;
    TWinControl* parent_ = nullptr;
    HFONT font_ = nullptr;
    int tabOrder_ = -1;

    // A child window: the parent's font, visible.
    void createChild(TWinControl& parent, const wchar_t* className, const std::string& text, DWORD style, int left,
                     int top, int width, int height, void* param = nullptr);
};

// A window class of ours. The static procedure finds the object through the
// pointer stored at WM_NCCREATE and forwards to Derived::handleMessage.
template <typename Derived>
class BaseWindow : public TWinControl {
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

// A top-level form whose outer size is its client size plus a nominal frame,
// and whose aligned children ("alTop", "alClient") follow its client area.
// Its border is fixed: the user cannot drag it to another size.
class TForm : public BaseWindow<TForm> {
public:
    static constexpr const wchar_t* className = L"TForm1";
    static HBRUSH background() { return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); }

    // The frame and caption the outer size allows for, whatever the system
    // actually draws: the client area is exactly outer minus these.
    static constexpr int frameWidth = 6;
    static constexpr int frameHeight = 25;
    // The client area is never narrower than the row of buttons (the right
    // edge of the last one), so no button is cut off and no scroll bar takes
    // rows from the picture. The extra width shows the face colour.
    static constexpr int minClientWidth = 241;

    static constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
                                   | WS_CLIPCHILDREN;
    static constexpr DWORD exStyle = WS_EX_CONTROLPARENT;

    enum class Align { alTop, alClient };

    // Hidden until the application shows it.
    TForm(const std::string& caption, int left, int top, int clientWidth, int clientHeight);
    ~TForm() override;

    int outerWidth() const { return clientWidth_ + frameWidth; }
    int outerHeight() const { return clientHeight_ + frameHeight; }
    void setOuterWidth(int width);
    void setOuterHeight(int height);
    void setClientSize(int width, int height);

    // Asks the form to close: the main form ends the application.
    void close();

    // The controls the Tab key moves through, in order.
    std::vector<HWND> tabCycle() const;
    // Moves the focus on from the window that has it; false when that window
    // is none of this form's.
    bool moveFocus(HWND from, bool backwards);

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Takes a new component over; the form destroys its components in the
    // reverse order of their creation, before its own window.
    template <typename Component, typename... Args>
    Component* own(Args&&... args)
    {
        auto component = std::make_unique<Component>(std::forward<Args>(args)...);
        Component* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }
    void align(TWinControl* control, Align how);

private:
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    HFONT ownFont_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<std::pair<TWinControl*, Align>> aligned_;

    void applySize();
    void alignChildren();
};

// A flat strip of one colour that holds other controls.
class TPanel : public BaseWindow<TPanel> {
public:
    static constexpr const wchar_t* className = L"TPanel";
    static HBRUSH background() { return nullptr; }

    TPanel(TWinControl& parent, int left, int top, int width, int height, TColor color, int tabOrder);
    ~TPanel() override;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HBRUSH brush_ = nullptr;
};

// The status label: an opaque box, its text centred both ways, whose caption
// and background colour the game reads back exactly as last written.
class TLabel : public TWinControl, public StatusDisplay {
public:
    TLabel(TWinControl& parent, int left, int top, int width, int height, const std::string& caption, TColor color);
    ~TLabel() override;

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
    HBRUSH brush_ = nullptr;
};

// A push button. Its parent forwards the click.
class TButton : public TWinControl {
public:
    TButton(TWinControl& parent, int left, int top, int width, int height, const std::string& caption, int tabOrder);

    std::function<void()> OnClick;

    static TButton* fromHandle(HWND hwnd);
    void click();
};

// The picture control. Draws its picture 1:1 at its top-left corner straight
// from the picture's own pixel buffer, and reports pointer moves in picture
// coordinates while its own enabled flag is set. That flag is not the
// window's: it neither greys the picture nor stops the pointer capture.
class TImage : public BaseWindow<TImage>, public PixelSource {
public:
    static constexpr const wchar_t* className = L"TImage";
    static HBRUSH background() { return nullptr; }

    TImage(TWinControl& parent, int left, int top, int width, int height);
    ~TImage() override;

    // Replaces the picture and repaints.
    void setPicture(Picture picture);
    Picture& picture() { return picture_; }
    const Picture& picture() const { return picture_; }

    bool pointerEnabled() const { return pointerEnabled_; }
    void setPointerEnabled(bool enabled) { pointerEnabled_ = enabled; }

    // The canvas's pixel read.
    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture_.pixel(x, y); }

    std::function<void(int x, int y)> OnMouseMove;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    Picture picture_;
    HICON icon_ = nullptr;
    bool pointerEnabled_ = false;

    void paint(HDC dc, const RECT& exposed);
};

// The stopwatch timer. Its period is kept from a QueryPerformanceCounter
// schedule: each tick arms a one-off SetTimer for the time left to the next
// deadline, so the system's timer granularity (about 15.6 ms on Windows)
// delays single ticks but never adds up. It ticks wherever the thread's
// messages are dispatched, in the modal loops of the file dialog and the
// message boxes too. Writing the flag with the value it has does nothing, so
// a running period is never restarted.
class TTimer : public BaseWindow<TTimer>, public StopwatchTimer {
public:
    static constexpr const wchar_t* className = L"TTimer";
    static HBRUSH background() { return nullptr; }

    explicit TTimer(int interval);

    bool enabled() const override { return enabled_; }
    // Throws "Not enough timers available" when the system has no timer to
    // give; the flag then stays set, and no ticks come.
    void setEnabled(bool enabled) override;
    int interval() const { return interval_; }

    std::function<void()> OnTimer;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Tests make SetTimer fail here, or deliver every tick themselves as a
    // WM_TIMER to the timer's window (no system timer is armed).
    static inline bool refuseTimers = false;
    static inline bool ticksByHand = false;

private:
    static constexpr UINT_PTR timerId = 1;
    int interval_;
    bool enabled_ = false;
    std::int64_t next_ = 0; // the next deadline, in performance-counter counts

    void arm(std::int64_t now);
};

// The open-file dialog. It keeps the last name, so the next time starts from
// it, and takes a typed name of a file that does not exist (the loader says
// so). No default extension, no start folder, no title of its own.
class TOpenDialog : public TComponent {
public:
    // The filter as "Description|pattern".
    TOpenDialog(TWinControl& owner, std::string filter);

    const std::string& filter() const { return filter_; }
    // The full path, UTF-8.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }

    // Shows the modal dialog. True when the player confirmed a name, false
    // on cancel or when the dialog cannot be shown.
    bool execute();

    // Tests answer the dialog here instead of showing it: the function gets
    // the dialog, may set its file name, and returns what execute() returns.
    static inline std::function<bool(TOpenDialog&)> answer;

private:
    TWinControl& owner_;
    std::string filter_;
    std::string fileName_;
};
