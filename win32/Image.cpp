#include "Image.h"

#include "app/FormLayout.h"
#include "game/loader/IconReader.h"

#include <climits>

TImage::TImage(TWinControl& parent, const char*, Bounds bounds, TAlign align)
{
    createChild(parent, registeredClass(), "", WS_CLIPSIBLINGS, bounds, this);
    parent.alignChild(*this, align);
}

TImage::~TImage()
{
    if (icon_)
        DestroyIcon(icon_);
}

namespace {

// The icon's image, as the loader found it, for drawing at the picture's size.
HICON iconFromFile(const std::vector<std::uint8_t>& file, int width, int height)
{
    const std::span<const std::uint8_t> image = firstIconImage(file);
    if (image.empty() || image.size() > INT_MAX)
        return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(image.data()), static_cast<DWORD>(image.size()), TRUE,
                                    0x00030000, width, height, LR_DEFAULTCOLOR);
}

} // namespace

void TImage::pictureReplaced()
{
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
        const std::uint32_t* first = picture_.bits() + static_cast<std::size_t>(drawn.top) * picture_.width();
        SetDIBitsToDevice(dc, drawn.left, drawn.top, static_cast<DWORD>(drawn.right - drawn.left),
                          static_cast<DWORD>(rows), drawn.left, 0, 0, static_cast<UINT>(rows), first,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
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
    case WM_MOUSEMOVE:
        pointerMoved(wParam, lParam);
        return 0;
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

void TImage::pointerMoved(WPARAM keys, LPARAM at)
{
    // The message's coordinates are 16-bit signed, negative to the left of
    // and above the picture while the pointer is captured.
    const int x = form::pointerCoordinate(static_cast<short>(LOWORD(at)));
    const int y = form::pointerCoordinate(static_cast<short>(HIWORD(at)));
    if (GetCapture() == hwnd_ && !(keys & MK_LBUTTON))
        ReleaseCapture(); // the release happened where we did not see it
    POINT screen{x, y};
    ClientToScreen(hwnd_, &screen);
    const MovePoint now{screen.x, screen.y, static_cast<DWORD>(GetMessageTime())};
    const MoveHistorySource& source = moveHistorySource();
    const std::vector<MovePoint> history = source ? source(now) : std::vector<MovePoint>{};
    const std::vector<MovePoint> moves = movesSince(now, history, previousMove_);
    previousMove_ = now;
    // The moves before this one were the system's: off the picture, only
    // those it sent here because the picture held the pointer count.
    const bool captured = GetCapture() == hwnd_;
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
        POINT client{moves[i].x, moves[i].y};
        ScreenToClient(hwnd_, &client);
        report(keys, form::pointerCoordinate(client.x), form::pointerCoordinate(client.y), captured);
    }
    // Windows sends this one off the control only while it has the capture,
    // that is while the left button is held after a press on it.
    report(keys, x, y, true);
}

void TImage::report(WPARAM keys, int x, int y, bool captured)
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    const bool over = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
    if (pointerEnabled_ && OnMouseMove && form::reachesPicture(over, captured && (keys & MK_LBUTTON) != 0))
        OnMouseMove(this, static_cast<TShiftState>(keys), x, y);
}
