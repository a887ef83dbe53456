/*
 * Wraps Win32 windows in C++ objects: the constructors create the windows, and the destructors
 * take them down before the brushes, icons and fonts they draw with. Standard buttons and labels
 * send their notifications to their parent window, so the form and the panel first offer each
 * message to a shared routine that finds the child object through the pointer kept in its window's
 * user data. The form also keeps its aligned children laid out and works out the Tab order. The
 * timer and the file dialog stand apart from that message path, the timer pacing itself by the
 * performance counter rather than by when its ticks arrive.
 */
#include "Controls.h"

#include "Application.h"

#include "Errors.h"
#include "game/platform/WideText.h"

#include <commdlg.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Drops the top byte because GDI reads a nonzero one as a request for a palette colour; 0x02FF8000
// becomes 0x00FF8000.
COLORREF toColorRef(TColor c)
{
    // TColor is laid out as COLORREF is: 0x00BBGGRR.
    return static_cast<COLORREF>(c & 0xFFFFFF);
}

// Routes the notifications children send to their parent: button clicks and
// the label's colours. True when the message was one of those.
bool forwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both messages handled here carry the child's window in lParam. BN_CLICKED is 0, so a menu
    // command, whose high word and lParam are also 0, passes the first test too; the null check in
    // fromHandle() is what turns it away.
    const auto child = reinterpret_cast<HWND>(lParam);
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (TButton* button = TButton::fromHandle(child)) {
            button->click();
            result = 0;
            return true;
        }
    } else if (message == WM_CTLCOLORSTATIC) {
        if (TLabel* label = TLabel::fromHandle(child)) {
            result = reinterpret_cast<LRESULT>(label->prepare(reinterpret_cast<HDC>(wParam)));
            return true;
        }
    }
    return false;
}

std::int64_t performanceCount()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t performanceFrequency()
{
    // The frequency is fixed while the system runs, so it is asked for once and kept.
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

} // namespace

// ---- TWinControl

TWinControl::~TWinControl()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

// The rectangle in the parent's client coordinates, which SetWindowPos takes for a child.
// GetWindowRect answers in screen coordinates; the RECT is then converted as two POINTs, its
// top-left and bottom-right corners.
RECT TWinControl::bounds() const
{
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Creates the window visible at once, so whatever the control needs for drawing must exist before
// this call. The font is the parent's handle, borrowed and not copied: it has to outlive the
// child's window. A failed creation throws, so a constructor that returns has a window.
void TWinControl::createChild(TWinControl& parent, const wchar_t* className, const std::string& text, DWORD style,
                              int left, int top, int width, int height, void* param)
{
    parent_ = &parent;
    font_ = parent.font();
    hwnd_ = CreateWindowExW(0, className, platform::toWideForDisplay(text).c_str(), style | WS_CHILD | WS_VISIBLE, left,
                            top, width, height, parent.handle(), nullptr, GetModuleHandleW(nullptr), param);
    if (!hwnd_)
        throw Exception(platform::win32ErrorMessage(GetLastError()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

// ---- TForm

TForm::TForm(const std::string& caption, int left, int top, int clientWidth, int clientHeight)
{
    // "MS Sans Serif", 8 points at 96 pixels per inch: 11 pixels.
    ownFont_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    font_ = ownFont_;
    clientWidth_ = std::max(clientWidth, 0);
    clientHeight_ = std::max(clientHeight, 0);
    // The window is made at least minClientWidth wide, while clientWidth_ keeps the width asked
    // for. AdjustWindowRectEx grows the rectangle outwards, so left and top can turn negative and
    // the size must be taken as differences: with a 3-pixel frame and a 20-pixel caption, 200 by
    // 100 becomes (-3, -23, 203, 103), that is 206 by 126.
    RECT outer{0, 0, std::max(clientWidth_, minClientWidth), clientHeight_};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    // The returned handle is only tested, yet hwnd_ is used right after. It has to be set while
    // the window is being created, through the object passed as the last argument.
    if (!CreateWindowExW(exStyle, registeredClass(), platform::toWideForDisplay(caption).c_str(), style, left, top,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), this))
        throw Exception(platform::win32ErrorMessage(GetLastError()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

// The order matters: the application is told first, then the layout list goes, since it holds bare
// pointers to the components. The font goes last because the windows still use it until they are
// destroyed.
TForm::~TForm()
{
    if (Application)
        Application->formDestroyed(this);
    aligned_.clear();
    // Taken from the back, so a control added after its parent is destroyed before it.
    while (!components_.empty())
        components_.pop_back();
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (ownFont_)
        DeleteObject(ownFont_);
}

// Takes the fixed frameWidth off the outer width to get the client width to store. applySize()
// then adds the frame the system really draws, so the window's final outer width can differ from
// the argument.
void TForm::setOuterWidth(int width)
{
    clientWidth_ = std::max(width - frameWidth, 0);
    applySize();
}

void TForm::setOuterHeight(int height)
{
    clientHeight_ = std::max(height - frameHeight, 0);
    applySize();
}

void TForm::setClientSize(int width, int height)
{
    clientWidth_ = std::max(width, 0);
    clientHeight_ = std::max(height, 0);
    applySize();
}

void TForm::applySize()
{
    // The real frame, whatever the system draws; the top-left corner stays.
    RECT outer{0, 0, std::max(clientWidth_, minClientWidth), clientHeight_};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    // SWP_NOMOVE makes the zero coordinates ignored.
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Windows sends no WM_SIZE when the size has not changed, so the children are laid out here as
    // well.
    alignChildren();
}

// Keeps the bare pointer until the form is destroyed, so the control must live as long as the
// form. The order of the calls is the order of the strips from the top down.
void TForm::align(TWinControl* control, Align how)
{
    aligned_.emplace_back(control, how);
    alignChildren();
}

void TForm::alignChildren()
{
    // Strips along the top take their own height in creation order; the
    // client-aligned child fills what is left below them.
    RECT client{};
    // With a client area of 300 by 200 and one strip 30 high, the strip gets (0, 0) and 300 by 30,
    // and the filling child starts at 30 with a height of 170. If the strips are taller than the
    // client area, the filling child's height is held at 0. When several children are
    // client-aligned, the last one is the one placed.
    GetClientRect(hwnd_, &client);
    int top = 0;
    TWinControl* fill = nullptr;
    for (const auto& [control, how] : aligned_) {
        if (how == Align::alTop) {
            const RECT r = control->bounds();
            const int height = r.bottom - r.top;
            SetWindowPos(control->handle(), nullptr, 0, top, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
            top += height;
        } else {
            fill = control;
        }
    }
    if (fill)
        SetWindowPos(fill->handle(), nullptr, 0, top, client.right, std::max<int>(client.bottom - top, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sent, not posted, so handleMessage() has run by the time this returns. The window still exists
// then: the handler only posts the quit message.
void TForm::close()
{
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// The buttons in the order Tab visits them; a negative tab order leaves a button out. Paths
// compare number by number: a button of order 0 on the form has {0}, and buttons 0 and 1 in a
// panel of order 1 have {1, 0} and {1, 1}, so they follow it. The stable sort leaves equal paths
// in component order.
std::vector<HWND> TForm::tabCycle() const
{
    // Depth first: a parent's place in its own parent's order, then the
    // child's place in its parent.
    struct Stop {
        std::vector<int> path;
        HWND hwnd;
    };
    std::vector<Stop> stops;
    for (const auto& component : components_) {
        const auto* control = dynamic_cast<const TWinControl*>(component.get());
        if (!control || control->tabOrder() < 0 || !dynamic_cast<const TButton*>(control))
            continue;
        std::vector<int> path;
        for (const TWinControl* c = control; c && c != this; c = c->parent())
            path.insert(path.begin(), c->tabOrder());
        stops.push_back({std::move(path), control->handle()});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.path < b.path; });
    std::vector<HWND> cycle;
    for (const Stop& s : stops)
        cycle.push_back(s.hwnd);
    return cycle;
}

// False means the focus is not in this form and the key is not its concern. With no button to go
// to the answer is still true, and the focus stays where it is.
bool TForm::moveFocus(HWND from, bool backwards)
{
    if (from != hwnd_ && !IsChild(hwnd_, from))
        return false;
    const std::vector<HWND> cycle = tabCycle();
    if (cycle.empty())
        return true;
    const auto at = std::find(cycle.begin(), cycle.end(), from);
    std::size_t next = 0;
    // The focus is on the form itself or on a child outside the cycle, so the move enters at the
    // first button, or at the last when going backwards.
    if (at == cycle.end())
        next = backwards ? cycle.size() - 1 : 0;
    else {
        const auto i = static_cast<std::size_t>(at - cycle.begin());
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero:
        // backwards from 0 among three buttons gives (0 + 3 - 1) % 3 = 2.
        next = backwards ? (i + cycle.size() - 1) % cycle.size() : (i + 1) % cycle.size();
    }
    SetFocus(cycle[next]);
    return true;
}

LRESULT TForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (forwardFromChild(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SIZE:
        alignChildren();
        return 0;
    case WM_CLOSE:
        // Nothing is asked and nothing is saved: the main form ends the
        // application, which destroys it on the way out.
        PostQuitMessage(0);
        return 0;
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

// ---- TPanel

TPanel::TPanel(TWinControl& parent, int left, int top, int width, int height, TColor color, int tabOrder)
{
    // Made before the window, which is visible from creation and may be asked to erase its
    // background at once.
    brush_ = CreateSolidBrush(toColorRef(color));
    tabOrder_ = tabOrder;
    createChild(parent, registeredClass(), "", WS_CLIPSIBLINGS | WS_CLIPCHILDREN, left, top, width, height, this);
    // createChild() passes no extended style, so it is set afterwards.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, WS_EX_CONTROLPARENT);
}

TPanel::~TPanel()
{
    // Destroyed here and not left to the base destructor, so that the window is gone before its
    // brush. Clearing hwnd_ keeps the base destructor from destroying it a second time.
    if (hwnd_) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    DeleteObject(brush_);
}

LRESULT TPanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (forwardFromChild(message, wParam, lParam, result))
        return result;
    if (message == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(hwnd_, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush_);
        return 1;
    }
    return defaultHandling(message, wParam, lParam);
}

// ---- TLabel

TLabel::TLabel(TWinControl& parent, int left, int top, int width, int height, const std::string& caption,
               TColor color)
    : caption_(caption), color_(color), brush_(CreateSolidBrush(toColorRef(color)))
{
    createChild(parent, L"STATIC", caption, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, left, top, width, height);
    // The link fromHandle() reads back. Until it is set, fromHandle() gives null for this window
    // and the parent handles the colour message in the default way.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TLabel::~TLabel()
{
    if (hwnd_) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    DeleteObject(brush_);
}

// The class name is checked first because the user data of another kind of window could hold
// anything. A longer class name is cut to 15 characters and cannot match. The result can be null
// even for a static control, when no label has been attached to it.
TLabel* TLabel::fromHandle(HWND hwnd)
{
    wchar_t name[16] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, 16) || lstrcmpiW(name, L"Static") != 0)
        return nullptr;
    return reinterpret_cast<TLabel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void TLabel::setCaption(const std::string& caption)
{
    caption_ = caption;
    SetWindowTextW(hwnd_, platform::toWideForDisplay(caption).c_str());
}

void TLabel::setColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    // The new brush is in place before the old one is deleted, so brush_ never names a deleted
    // object. The redraw then makes the parent ask prepare() for the new colour.
    HBRUSH old = brush_;
    brush_ = CreateSolidBrush(toColorRef(color));
    DeleteObject(old);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Answers WM_CTLCOLORSTATIC. The background colour fills behind the letters and the brush fills
// the rest of the label, so both must come from color_. The brush stays the label's own; the
// caller must not delete it.
HBRUSH TLabel::prepare(HDC dc)
{
    SetBkColor(dc, toColorRef(color_));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return brush_;
}

// ---- TButton

TButton::TButton(TWinControl& parent, int left, int top, int width, int height, const std::string& caption,
                 int tabOrder)
{
    tabOrder_ = tabOrder;
    createChild(parent, L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, left, top, width, height);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TButton* TButton::fromHandle(HWND hwnd)
{
    wchar_t name[16] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, 16) || lstrcmpiW(name, L"Button") != 0)
        return nullptr;
    return reinterpret_cast<TButton*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void TButton::click()
{
    if (OnClick)
        OnClick();
}

// ---- TImage

TImage::TImage(TWinControl& parent, int left, int top, int width, int height)
{
    createChild(parent, registeredClass(), "", WS_CLIPSIBLINGS, left, top, width, height, this);
}

TImage::~TImage()
{
    if (hwnd_) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    if (icon_)
        DestroyIcon(icon_);
}

namespace {

// The icon's image of the picture's size from an icon file held in memory
// (the first image when none has that size), or null.
HICON iconFromFile(const std::vector<std::uint8_t>& file, int width, int height)
{
    // Little-endian reads without a bounds check: the caller has to make sure the bytes exist
    // first. The halves are widened to unsigned before the shift by 16, which could overflow a
    // signed int.
    const auto word = [&](std::size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
    const auto dword = [&](std::size_t at) {
        return static_cast<std::uint32_t>(word(at)) | static_cast<std::uint32_t>(word(at + 2)) << 16;
    };
    if (file.size() < 6)
        return nullptr;
    const unsigned count = word(4);
    std::size_t chosen = SIZE_MAX;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + std::size_t{16} * i;
        // A directory cut short ends the search; an entry already chosen is still used.
        if (entry + 16 > file.size())
            break;
        // A size byte of 0 stands for 256, which does not fit in a byte.
        const int w = file[entry] ? file[entry] : 256;
        const int h = file[entry + 1] ? file[entry + 1] : 256;
        // The first entry is taken provisionally and replaced only by an exact match. For images
        // of 16, 32 and 48 pixels and a picture of 32, chosen goes from 6 to 22 and the loop
        // stops.
        if (chosen == SIZE_MAX || (w == width && h == height))
            chosen = entry;
        if (w == width && h == height)
            break;
    }
    if (chosen == SIZE_MAX)
        return nullptr;
    const std::uint32_t size = dword(chosen + 8);
    const std::uint32_t offset = dword(chosen + 12);
    // The offset is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 900 leaves 100, and an image of 200 is refused.
    if (offset > file.size() || size > file.size() - offset || size > INT_MAX)
        return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(file.data() + offset), size, TRUE, 0x00030000, width, height,
                                    LR_DEFAULTCOLOR);
}

} // namespace

void TImage::setPicture(Picture picture)
{
    picture_ = std::move(picture);
    // The icon belongs to this object, so the old one is destroyed before another is made. For any
    // other kind of picture icon_ stays null, which paint() relies on.
    if (icon_) {
        DestroyIcon(icon_);
        icon_ = nullptr;
    }
    if (picture_.kind() == Picture::Kind::Icon)
        icon_ = iconFromFile(picture_.fileBytes(), picture_.width(), picture_.height());
    // A metafile draws nothing.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TImage::paint(HDC dc, const RECT& exposed)
{
    RECT shown{0, 0, picture_.width(), picture_.height()};
    RECT drawn{};
    if (picture_.isBitmap() && picture_.bits() && IntersectRect(&drawn, &shown, &exposed)) {
        // The rows of the exposed part, straight from the picture's buffer:
        // a top-down DIB whose first row is the first exposed one. Picture
        // words hold R, G, B in their low three bytes, which bitfields say.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        const int rows = drawn.bottom - drawn.top;
        info.header.biSize = sizeof info.header;
        info.header.biWidth = picture_.width();
        info.header.biHeight = -rows;
        info.header.biPlanes = 1;
        info.header.biBitCount = 32;
        info.header.biCompression = BI_BITFIELDS;
        info.masks[0] = 0x000000FF;
        info.masks[1] = 0x0000FF00;
        info.masks[2] = 0x00FF0000;
        // The buffer starts at a full row, so the left edge is skipped through the source x and
        // not here. For a picture 100 wide with (10, 20) to (50, 60) exposed, this points 2000
        // words in, and 40 rows are drawn from source x 10, 40 pixels wide.
        const std::uint32_t* first = picture_.bits() + static_cast<std::size_t>(drawn.top) * picture_.width();
        SetDIBitsToDevice(dc, drawn.left, drawn.top, static_cast<DWORD>(drawn.right - drawn.left),
                          static_cast<DWORD>(rows), drawn.left, 0, 0, static_cast<UINT>(rows), first,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
        // Takes the drawn part out of the clipping region, so the fill below colours only what is
        // around the picture.
        ExcludeClipRect(dc, drawn.left, drawn.top, drawn.right, drawn.bottom);
    } else if (icon_ && IntersectRect(&drawn, &shown, &exposed)) {
        DrawIconEx(dc, 0, 0, icon_, picture_.width(), picture_.height(), 0, nullptr, DI_NORMAL);
        ExcludeClipRect(dc, 0, 0, picture_.width(), picture_.height());
    }
    // Where there is no picture the form's face colour shows.
    FillRect(dc, &exposed, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT TImage::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT, without flicker
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint marks the exposed area as valid; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hwnd_, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // With the left button held, moves are reported wherever the pointer goes.
        SetCapture(hwnd_);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd_)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        return 0;
    case WM_MOUSEMOVE: {
        // The message's coordinates are 16-bit signed, negative to the left
        // of and above the picture while the pointer is captured.
        const int x = static_cast<short>(LOWORD(lParam));
        // Without the cast through short, a high word of 0xFFFE would read as 65534 and not as -2.
        const int y = static_cast<short>(HIWORD(lParam));
        if (GetCapture() == hwnd_ && !(wParam & MK_LBUTTON))
            ReleaseCapture(); // the release happened where we did not see it
        if (pointerEnabled_ && OnMouseMove)
            OnMouseMove(x, y);
        return 0;
    }
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

// ---- TTimer

TTimer::TTimer(int interval) : interval_(interval)
{
    // A message-only window: its WM_TIMER comes through any loop that
    // dispatches the thread's messages.
    hwnd_ = CreateWindowExW(0, registeredClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        throw Exception(platform::win32ErrorMessage(GetLastError()));
}

// Sets a one-shot wait to next_, since each tick arms the timer anew with the same id, which
// replaces the running one. At 10,000,000 counts a second, 123,456 counts left are 12.3 ms and
// become 13. The clamp needs interval_ to be at least USER_TIMER_MINIMUM, 10 ms.
void TTimer::arm(std::int64_t now)
{
    const std::int64_t left = std::max<std::int64_t>(next_ - now, 0);
    // Rounded up, so a tick never comes before its deadline.
    const std::int64_t ms = (left * 1000 + performanceFrequency() - 1) / performanceFrequency();
    const auto elapse = static_cast<UINT>(std::clamp<std::int64_t>(ms, USER_TIMER_MINIMUM, interval_));
    // Tested before ticksByHand, so a refusal throws even when no system timer would be set.
    if (refuseTimers)
        throw Exception(std::string(messages::notEnoughTimers));
    if (ticksByHand)
        return;
    if (!SetTimer(hwnd_, timerId, elapse, nullptr))
        throw Exception(std::string(messages::notEnoughTimers));
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        KillTimer(hwnd_, timerId);
        return;
    }
    const std::int64_t now = performanceCount();
    next_ = now + interval_ * performanceFrequency() / 1000;
    arm(now);
}

LRESULT TTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || wParam != timerId)
        return defaultHandling(message, wParam, lParam);
    // KillTimer does not remove a WM_TIMER already in the queue, so one can still arrive after the
    // timer is switched off.
    if (!enabled_)
        return 0;
    // The next deadline follows the schedule, not this tick's lateness. A
    // tick more than a period late (the thread was busy) is not made up for:
    // the schedule starts again from now.
    const std::int64_t now = performanceCount();
    const std::int64_t period = interval_ * performanceFrequency() / 1000;
    // With a period of 100 ms and a deadline at 1000, a tick at 1007 sets the next deadline to
    // 1100, 93 ms away. A tick at 1250 finds 1100 already past and sets 1350.
    next_ += period;
    if (next_ <= now)
        next_ = now + period;
    // Armed before the handler runs, so a handler that switches the timer off has the last word,
    // and its running time does not push the next deadline back.
    arm(now);
    if (OnTimer)
        OnTimer();
    return 0;
}

// ---- TOpenDialog

TOpenDialog::TOpenDialog(TWinControl& owner, std::string filter) : owner_(owner), filter_(std::move(filter)) {}

bool TOpenDialog::execute()
{
    // When set, answer stands in for the dialog and its result is returned as it is.
    if (answer)
        return answer(*this);
    // "Description|pattern|..." becomes the dialog's pairs of strings ended
    // by an empty one.
    std::wstring filter = platform::toWideForDisplay(filter_);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // One null ends the last string and the other ends the list: "A|*.a" becomes A, null, *.a,
    // null, null.
    filter.append(2, L'\0');
    std::wstring name = platform::toWide(fileName_);
    std::vector<wchar_t> buffer(32768, L'\0');
    // The buffer carries the current name in and the chosen one out. At most 32767 characters are
    // copied, which leaves the final null in place.
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_.handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    // The dialog's library, and the shell libraries it brings, are loaded
    // when the dialog is first wanted: the first frame does not wait for them.
    static const auto getOpenFileName = [] {
        HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<BOOL(WINAPI*)(OPENFILENAMEW*)>(
                             reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")))
                       : nullptr;
    }();
    // The lookup runs once, so a failure to load is remembered and later calls also return false.
    // On that or a cancelled dialog, fileName_ keeps its old value.
    if (!getOpenFileName || !getOpenFileName(&ofn))
        return false;
    fileName_ = platform::toUtf8(buffer.data());
    return true;
}
