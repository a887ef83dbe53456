#pragma once

// The picture control on Win32: painted in WM_PAINT straight from the
// picture's own pixel buffer; a left press captures the pointer, so moves
// outside the window are reported while the button is held. The moves the
// system merged into one message are each reported (MoveHistory.h).

#include "BaseWindow.h"
#include "MoveHistory.h"
#include "game/Game.h"
#include "game/Picture.h"

#include <optional>

class TImage : public BaseWindow<TImage>, public ImageBase<TImage> {
    friend ImageBase<TImage>;

public:
    static constexpr const wchar_t* className = L"TImage";
    static HBRUSH background() { return nullptr; }

    TImage(TWinControl& parent, const char* name, Bounds bounds, TAlign align);
    ~TImage() override;

    // Draws the picture's pixels anew, after they were written in place.
    void repaint() { InvalidateRect(hwnd_, nullptr, FALSE); }

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HICON icon_ = nullptr;
    // The last move handled, on the screen: where the system's history of
    // moves merged into the next one starts.
    std::optional<MovePoint> previousMove_;

    void pictureReplaced();
    void paint(HDC dc, const RECT& exposed);
    void pointerMoved(WPARAM keys, LPARAM at);
    void report(WPARAM keys, int x, int y, bool captured);
};
