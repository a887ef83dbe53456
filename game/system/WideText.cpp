#include "WideText.h"

#include <windows.h>

#include <climits>

namespace sys {

namespace {

// Both directions ask the system twice, for the length and then the text;
// a length of 0 for a text that is not empty is the system's refusal.
std::wstring wideFrom(std::string_view utf8, DWORD flags)
{
    if (utf8.empty())
        return {};
    if (utf8.size() > INT_MAX)
        throw InvalidText("text too long to convert");
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length <= 0 || MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), length) != length)
        throw InvalidText("text is not valid UTF-8");
    return wide;
}

std::string utf8From(std::wstring_view wide, DWORD flags)
{
    if (wide.empty())
        return {};
    if (wide.size() > INT_MAX)
        throw InvalidText("text too long to convert");
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length <= 0
        || WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, utf8.data(), length, nullptr, nullptr) != length)
        throw InvalidText("text is not valid UTF-16");
    return utf8;
}

} // namespace

std::wstring toWide(std::string_view utf8)
{
    return wideFrom(utf8, MB_ERR_INVALID_CHARS);
}

std::string toUtf8(std::wstring_view wide)
{
    return utf8From(wide, WC_ERR_INVALID_CHARS);
}

// Without the flags the system puts U+FFFD where a text does not convert, so
// only a text beyond 2 GiB could fail; it is cut to what converts.
std::wstring toWideForDisplay(std::string_view utf8)
{
    return wideFrom(utf8.substr(0, INT_MAX), 0);
}

std::string toUtf8ForDisplay(std::wstring_view wide)
{
    return utf8From(wide.substr(0, INT_MAX), 0);
}

std::string win32ErrorMessage(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring description(text ? text : L"", length);
    if (text)
        LocalFree(text);
    while (!description.empty() && (description.back() == L'\n' || description.back() == L'\r'
                                     || description.back() == L'.' || description.back() == L' '))
        description.pop_back();
    return "Win32 Error.  Code: " + std::to_string(code) + ".\n" + toUtf8ForDisplay(description);
}

} // namespace sys
