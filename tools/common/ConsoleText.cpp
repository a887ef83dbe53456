/*
 * Recognises a Windows console, finds where UTF-8 text can be cut between sequences, and writes
 * such text as UTF-16.
 */
#include "ConsoleText.h"

#include "game/system/WideText.h"

#include <algorithm>
#include <string>

namespace tools {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::size_t wholeUtf8Prefix(std::string_view text)
{
    // A sequence is at most 4 bytes: look back for its lead byte.
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3
                                                 : (byte & 0xF8) == 0xF0   ? 4 : 1;
        // Too few bytes after the lead byte put the cut before it: E2 82 lacks its third byte, so
        // the result is 0. Continuation bytes with no lead byte in reach are not held back.
        return back < length ? size - back : size;
    }
    return size;
}

bool writeConsole(HANDLE console, std::string_view utf8)
{
    const std::wstring wide = sys::toWideForDisplay(utf8);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Long text goes out in pieces, and a call may take less than offered. Zero written counts
        // as refusal, or the loop would never end.
        const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16 * 1024));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace tools
