#include "System.h"
#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace sys {

namespace {

HANDLE toHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::optional<InputFile> InputFile::open(const std::string& name)
{
    // A name that is not UTF-8, or one with a NUL inside, names no file.
    std::wstring path;
    try {
        path = toWide(name);
    } catch (const InvalidText&) {
        return std::nullopt;
    }
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return std::nullopt;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Only a file on a disk has a size to trust: a pipe, a console or a
    // device such as NUL or COM1 is refused.
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        CloseHandle(h);
        return std::nullopt;
    }
    return InputFile(reinterpret_cast<std::intptr_t>(h), static_cast<std::uint64_t>(size.QuadPart));
}

void InputFile::close(std::intptr_t handle) noexcept
{
    if (handle != noHandle)
        CloseHandle(toHandle(handle));
}

bool InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        if (at < offset || at > static_cast<std::uint64_t>(LLONG_MAX))
            return false;
        // ReadFile takes at most a DWORD's worth at a time.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, std::size_t{1} << 30));
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        if (!ReadFile(toHandle(handle_), into.data() + done, chunk, &n, &where) || n == 0)
            return false; // an error, or the file shrank while being read
        done += n;
    }
    return true;
}

std::string absolutePath(const std::string& name)
{
    std::wstring path;
    try {
        path = toWide(name);
    } catch (const InvalidText&) {
        return name;
    }
    if (path.empty())
        return name;
    // The full path in Windows form: drive, backslashes, "." and ".." resolved.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return name;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return name;
    full.resize(length);
    // For a message only: the name as shown.
    return toUtf8ForDisplay(full);
}

} // namespace sys
