#include "SafeFile.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace tools {

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, w.data(), length);
    return w;
}

// The C library's words for the failures a write can meet, so the messages
// read as they do on other systems.
int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_DIRECTORY:
        return EISDIR;
    default:
        return EIO;
    }
}

[[noreturn]] void failWith(const std::string& fileName, int error)
{
    throw WriteError("cannot write " + fileName + ": " + std::strerror(error));
}

[[noreturn]] void fail(const std::string& fileName, DWORD error)
{
    failWith(fileName, errnoFor(error));
}

// What the system's error leaves vague: a folder where the file should be,
// or a file where a folder should be on the way to it.
void refuseFolders(const fs::path& target, const std::string& fileName)
{
    std::error_code ec;
    if (fs::is_directory(target, ec))
        failWith(fileName, EISDIR);
    for (fs::path up = target.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path()) {
        const auto status = fs::status(up, ec);
        if (fs::exists(status))
            return fs::is_directory(status) ? void() : failWith(fileName, ENOTDIR);
    }
}

// A new file beside the target, removed again unless it replaced the target.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const std::string& fileName) : fileName_(fileName)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        std::random_device random;
        for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            path_ = folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(random()));
            handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        if (handle_ == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            path_.clear();
            fail(fileName_, error);
        }
    }
    ~TemporaryFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const std::uint8_t* bytes, std::size_t count)
    {
        while (count > 0) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
            DWORD n = 0;
            if (!WriteFile(handle_, bytes, chunk, &n, nullptr))
                fail(fileName_, GetLastError());
            if (n == 0)
                fail(fileName_, ERROR_WRITE_FAULT);
            bytes += n;
            count -= n;
        }
    }

    void commit(const fs::path& target)
    {
        if (!FlushFileBuffers(handle_))
            fail(fileName_, GetLastError());
        HANDLE h = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h))
            fail(fileName_, GetLastError());
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail(fileName_, GetLastError());
        path_.clear();
    }

private:
    std::string fileName_;
    fs::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The volume and file index of an existing file.
bool identity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info)
{
    HANDLE h = CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return known;
}

fs::path resolved(const std::string& name)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(wide(name)), ec), ec);
    return ec ? fs::path(wide(name)).lexically_normal() : p;
}

// Writes to a device or a pipe (NUL, CON) as it is: there is no file to keep,
// and renaming over one would replace it. False when the name is no device.
bool writeToDevice(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    HANDLE h = CreateFileW(wide(fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    if (GetFileType(h) == FILE_TYPE_DISK)
        return false;
    produce([&](const std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
            DWORD n = 0;
            if (!WriteFile(h, bytes, chunk, &n, nullptr))
                fail(fileName, GetLastError());
            if (n == 0)
                fail(fileName, ERROR_WRITE_FAULT);
            bytes += n;
            count -= n;
        }
    });
    return true;
}

} // namespace

void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    if (writeToDevice(fileName, produce))
        return;
    const fs::path target(wide(fileName));
    refuseFolders(target, fileName);
    TemporaryFile file(target, fileName);
    produce([&](const std::uint8_t* bytes, std::size_t count) { file.write(bytes, count); });
    file.commit(target);
}

bool sameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION ia{};
    BY_HANDLE_FILE_INFORMATION ib{};
    const bool hasA = identity(a, ia);
    const bool hasB = identity(b, ib);
    if (hasA && hasB)
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh
               && ia.nFileIndexLow == ib.nFileIndexLow;
    if (hasA != hasB)
        return false;
    return resolved(a) == resolved(b);
}

} // namespace tools
