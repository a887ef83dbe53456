#pragma once

#include "game/Color.h"

#include <windows.h>

// TColor is laid out as COLORREF is: 0x00BBGGRR.
inline COLORREF toColorRef(TColor c)
{
    return static_cast<COLORREF>(c & 0xFFFFFF);
}

// Routes the notifications children send to their parent: button clicks and
// the label's colours. True when the message was one of those.
bool forwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
