#include "Form.h"

#include "Notifications.h"
#include "StaticControls.h"
#include "game/platform/WideText.h"
#include "app/FormLayout.h"
#include "game/Errors.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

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

// The captions' face. The bitmap "MS Sans Serif" has the Czech letters only
// where the system's code page is Central European; elsewhere "ř" and "ě"
// come out as bars. Its TrueType successor "Microsoft Sans Serif", on every
// Windows since 2000, has them in every locale and the same metrics. Where
// it is missing (Wine), the system's message font, which the system's own
// dialogs show every letter in.
std::wstring captionFace()
{
    if (faceInstalled(L"Microsoft Sans Serif"))
        return L"Microsoft Sans Serif";
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) && metrics.lfMessageFont.lfFaceName[0])
        return metrics.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

} // namespace

TForm::TForm(const char*, const std::string& caption, Bounds place)
{
    // 8 points at 96 pixels per inch: 11 pixels, in a face with the Czech
    // letters in every locale.
    ownFont_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, captionFace().c_str());
    font_ = ownFont_;
    client_ = {std::max(place.width, 0), std::max(place.height, 0)};
    const form::Size shown = shownClientSize();
    RECT outer{0, 0, shown.width, shown.height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    if (!CreateWindowExW(exStyle, registeredClass(), platform::toWideForDisplay(caption).c_str(), style, place.left, place.top,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), this))
        throw Exception(platform::win32ErrorMessage(GetLastError()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // On the screen from the start, too.
    applySize();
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
    const RECT area = monitor.rcWork;
    const form::Size shown = shownClientSize();
    const int width = std::min(shown.width, std::max<int>(area.right - area.left - frameWidth, 0)) + frameWidth;
    const int height = std::min(shown.height, std::max<int>(area.bottom - area.top - frameHeight, 0)) + frameHeight;
    // The top-left corner stays, moved left and up just enough to keep the
    // window on the work area.
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const int left = std::max<int>(area.left, std::min<int>(now.left, area.right - width));
    const int top = std::max<int>(area.top, std::min<int>(now.top, area.bottom - height));
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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
    int top = 0;
    TWinControl* fill = nullptr;
    for (const auto& [control, how] : aligned_) {
        if (how == TAlign::alTop) {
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

void TForm::close()
{
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

std::vector<HWND> TForm::tabCycle() const
{
    // Depth first: a parent's place in its own parent's order, then the
    // child's place in its parent.
    struct Stop {
        std::vector<int> path;
        HWND hwnd;
    };
    std::vector<Stop> stops;
    for (const auto& component : components()) {
        const auto* control = dynamic_cast<const TButton*>(component.get());
        if (!control || control->tabOrder() < 0)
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

bool TForm::moveFocus(HWND from, bool backwards)
{
    if (from != hwnd_ && !IsChild(hwnd_, from))
        return false;
    const std::vector<HWND> cycle = tabCycle();
    if (cycle.empty())
        return true;
    const auto at = std::find(cycle.begin(), cycle.end(), from);
    std::size_t next = 0;
    if (at == cycle.end())
        next = backwards ? cycle.size() - 1 : 0;
    else {
        const auto i = static_cast<std::size_t>(at - cycle.begin());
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
