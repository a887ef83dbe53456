/*
 * Converts text between UTF-8 and UTF-16 and puts Win32 error codes into words. Each conversion
 * calls the system twice, first to measure, then to fill a string of exactly that length.
 */
#include "Text.h"

#include <windows.h>

#include <climits>

std::wstring widen(std::string_view utf8)
{
    // The system call treats a zero length as an error, so empty input returns early; the upper
    // bound keeps the cast to int from overflowing.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string win32ErrorMessage(unsigned long code)
{
    wchar_t* text = nullptr;
    // Windows allocates the buffer and writes its address into text, hence the cast and the
    // LocalFree below. Insert marks such as %1 stay as they are, since no arguments are passed.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring description(text ? text : L"", length);
    if (text)
        LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!description.empty() && (description.back() == L'\n' || description.back() == L'\r'
                                     || description.back() == L'.' || description.back() == L' '))
        description.pop_back();
    return "Win32 Error.  Code: " + std::to_string(code) + ".\n" + narrow(description);
}
