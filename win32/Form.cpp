#include "Form.h"

#include "Notifications.h"
#include "StaticControls.h"
#include "game/system/WideText.h"
#include "app/FormLayout.h"
#include "game/Errors.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT refitMessage = WM_APP + 1;

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool faceInstalled(const wchar_t* face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

HFONT makeFont(const std::wstring& face, int height)
{
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face.c_str());
}

std::wstring messageFace()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return {};
}

// The faces a caption may be drawn in, best first. The bitmap "MS Sans
// Serif" has "ř" and "ě" only where the system's code page is Central
// European; its TrueType successor "Microsoft Sans Serif", on every Windows
// since 2000, has them in every locale and the same metrics. Then the
// system's message font, which the system's own dialogs show every letter
// in, and narrow faces last, for a system whose other faces are too wide.
std::vector<std::wstring> captionFaces()
{
    std::vector<std::wstring> faces{L"Microsoft Sans Serif", messageFace(), L"Arial Narrow", L"DejaVu Sans Condensed"};
    std::erase_if(faces, [](const std::wstring& face) { return face.empty() || !faceInstalled(face.c_str()); });
    return faces;
}

struct Caption {
    std::wstring text;
    int width; // the button's
};

// Every letter is the face's own (no missing-letter glyph), and the ink
// leaves 3 pixels free inside the button's 2-pixel frame on each side.
bool fits(HDC dc, const Caption& caption)
{
    const auto length = static_cast<int>(caption.text.size());
    if (length == 0)
        return true;
    std::vector<WORD> glyphs(caption.text.size());
    if (GetGlyphIndicesW(dc, caption.text.c_str(), length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR
        || std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) != glyphs.end())
        return false;
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.text.c_str(), length, &extent);
    // The advance less the first letter's space before it and the last
    // one's after it.
    ABC first{};
    ABC last{};
    GetCharABCWidthsW(dc, caption.text.front(), caption.text.front(), &first);
    GetCharABCWidthsW(dc, caption.text.back(), caption.text.back(), &last);
    const int ink = extent.cx - first.abcA - last.abcC;
    return ink <= caption.width - 2 * (2 + 3);
}

// The face and height for the captions: the first face that fits every
// caption at 11 pixels (8 points), else the first that fits at 10, else the
// first face at 11. A pixel less is the last resort, for Wine: none of its
// faces with the Czech letters fits "Nápověda" in its 57-pixel button at 11
// pixels (Tahoma 52 pixels of ink, "DejaVu Sans Condensed" 49; 47 fit),
// while a caption running into the frame, or a face without "ř", would be
// worse than a smaller one.
std::pair<std::wstring, int> captionFont(const std::vector<Caption>& captions)
{
    // The fonts installed do not change while the game runs.
    static const std::vector<std::wstring> faces = captionFaces();
    if (faces.empty())
        return {L"Tahoma", 11};
    HDC dc = CreateCompatibleDC(nullptr);
    std::pair<std::wstring, int> chosen{faces.front(), 11};
    bool found = false;
    for (int height : {11, 10}) {
        for (const std::wstring& face : faces) {
            HFONT font = makeFont(face, height);
            const HGDIOBJ old = SelectObject(dc, font);
            found = std::all_of(captions.begin(), captions.end(), [dc](const Caption& c) { return fits(dc, c); });
            SelectObject(dc, old);
            DeleteObject(font);
            if (found) {
                chosen = {face, height};
                break;
            }
        }
        if (found)
            break;
    }
    DeleteDC(dc);
    return chosen;
}

} // namespace

TForm::TForm(const char*, const std::string& caption, Bounds place)
{
    // 8 points at 96 pixels per inch: 11 pixels, in a face with the Czech
    // letters in every locale; fitCaptions() may choose another.
    ownFont_ = makeFont(captionFont({}).first, 11);
    font_ = ownFont_;
    // Made at its place, then sized as any later size is set: on the
    // screen from the start, too.
    if (!CreateWindowExW(exStyle, registeredClass(), sys::toWideForDisplay(caption).c_str(), style, place.left,
                         place.top, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this))
        throw Exception(sys::win32ErrorMessage(GetLastError()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    setClientSize(place.width, place.height);
}

TForm::~TForm()
{
    if (OnDestroy)
        OnDestroy(this);
    // The components go before the form's own window.
    aligned_.clear();
    destroyComponents();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    if (ownFont_)
        DeleteObject(ownFont_);
}

void TForm::applySize()
{
    // The real frame, whatever the system draws.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    // Never larger than the work area of the monitor the window is on (the
    // screen without the taskbar); a larger maze shows its top-left part.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const form::Rect area{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right - monitor.rcWork.left,
                          monitor.rcWork.bottom - monitor.rcWork.top};
    const form::Size client = form::clientWithin(area, shownClientSize(), {frameWidth, frameHeight});
    const form::Size outer{client.width + frameWidth, client.height + frameHeight};
    RECT now{};
    GetWindowRect(hwnd_, &now);
    ownSize_ = {outer.width, outer.height};
    // Maximised, the window keeps the work area with the maze at its
    // top-left; restored, it takes the size chosen here.
    if (!IsZoomed(hwnd_)) {
        const form::Point place = form::placeWithin(area, {now.left, now.top}, outer);
        SetWindowPos(hwnd_, nullptr, place.x, place.y, outer.width, outer.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    alignChildren();
}

void TForm::alignChild(TWinControl& child, TAlign how)
{
    if (how == TAlign::alNone)
        return;
    aligned_.emplace_back(&child, how);
    alignChildren();
}

void TForm::alignChildren()
{
    // Strips along the top take their own height in creation order; the
    // client-aligned child fills what is left below them.
    RECT client{};
    GetClientRect(hwnd_, &client);
    std::vector<form::AlignedChild> children;
    for (const auto& [control, how] : aligned_) {
        const RECT r = control->bounds();
        children.push_back({how != TAlign::alTop, r.bottom - r.top});
    }
    const std::vector<form::Rect> places = form::alignChildren({client.right, client.bottom}, children);
    for (std::size_t i = 0; i < places.size(); ++i)
        SetWindowPos(aligned_[i].first->handle(), nullptr, places[i].left, places[i].top, places[i].width,
                     places[i].height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::fitCaptions()
{
    std::vector<Caption> captions;
    for (const auto& component : components())
        if (const auto* button = dynamic_cast<const TButton*>(component.get())) {
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(button->handle())) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(button->handle(), text.data(), static_cast<int>(text.size()))));
            const RECT r = button->bounds();
            captions.push_back({std::move(text), r.right - r.left});
        }
    const auto [face, height] = captionFont(captions);
    HFONT font = makeFont(face, height);
    useFont(font);
    for (const auto& component : components())
        if (auto* control = dynamic_cast<TWinControl*>(component.get()))
            control->useFont(font);
    DeleteObject(ownFont_);
    ownFont_ = font;
}

void TForm::close()
{
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

std::vector<HWND> TForm::tabCycle() const
{
    std::vector<std::vector<int>> paths;
    std::vector<HWND> handles;
    for (const auto& component : components()) {
        const auto* control = dynamic_cast<const TButton*>(component.get());
        if (!control || control->tabOrder() < 0)
            continue;
        std::vector<int> path;
        for (const TWinControl* c = control; c && c != this; c = c->parent())
            path.insert(path.begin(), c->tabOrder());
        paths.push_back(std::move(path));
        handles.push_back(control->handle());
    }
    std::vector<HWND> cycle;
    for (std::size_t i : form::tabCycle(paths))
        cycle.push_back(handles[i]);
    return cycle;
}

bool TForm::moveFocus(HWND from, bool backwards)
{
    if (from != hwnd_ && !IsChild(hwnd_, from))
        return false;
    const std::vector<HWND> cycle = tabCycle();
    if (cycle.empty())
        return true;
    const auto at = std::find(cycle.begin(), cycle.end(), from);
    const std::optional<std::size_t> place =
        at == cycle.end() ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(at - cycle.begin()));
    SetFocus(cycle[form::nextTabStop(cycle.size(), place, backwards)]);
    return true;
}

bool TForm::pressButton(HWND focused)
{
    if (!IsChild(hwnd_, focused) || !TButton::fromHandle(focused))
        return false;
    // The button's own click: it shows itself pushed and tells its parent.
    SendMessageW(focused, BM_CLICK, 0, 0);
    return true;
}

LRESULT TForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (forwardFromChild(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_MAXIMIZED) {
            zoomed_ = true;
        } else if (wParam == SIZE_RESTORED && zoomed_) {
            // A maze opened while maximised may want another place.
            zoomed_ = false;
            applySize();
        }
        alignChildren();
        return 0;
    case WM_NCHITTEST: {
        // The sizing frame is there for the window manager's sake only: its
        // borders and corners are plain border to the pointer.
        const LRESULT hit = defaultHandling(message, wParam, lParam);
        switch (hit) {
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
        case HTSIZE:
            return HTBORDER;
        default:
            return hit;
        }
    }
    case WM_WINDOWPOSCHANGING: {
        // A size refused here may already be the X window's under Wine
        // with a window manager (a drag of its frame): the form asks for
        // its own size again once this change is done, which Wine passes
        // on to its X window.
        auto& pos = *reinterpret_cast<WINDOWPOS*>(lParam);
        const SIZE asked{pos.cx, pos.cy};
        const LRESULT handled = defaultHandling(message, wParam, lParam);
        if (!(pos.flags & SWP_NOSIZE) && (asked.cx != pos.cx || asked.cy != pos.cy))
            PostMessageW(hwnd_, refitMessage, 0, 0);
        return handled;
    }
    case refitMessage:
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return 0;
    case WM_GETMINMAXINFO:
        // Not maximised, the window keeps its own size, however a size is
        // asked of it: the system menu's Size, or a window manager's drag.
        if (ownSize_.cx > 0 && !IsZoomed(hwnd_)) {
            auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
            info.ptMinTrackSize = {ownSize_.cx, ownSize_.cy};
            info.ptMaxTrackSize = info.ptMinTrackSize;
        }
        return 0;
    case WM_ACTIVATE:
        // As the system's dialogs keep it: the focus leaves with the form
        // and comes back to the control that had it, the first stop of the
        // cycle at first, never to the form itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus && IsChild(hwnd_, focus))
                focused_ = focus;
        } else if (!HIWORD(wParam)) {
            if (!focused_ || !IsChild(hwnd_, focused_)) {
                const std::vector<HWND> cycle = tabCycle();
                focused_ = cycle.empty() ? nullptr : cycle.front();
            }
            if (focused_)
                SetFocus(focused_);
        }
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
