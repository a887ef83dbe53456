#include "SafeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tools {

namespace {

// A file name from the command line, which the tools take as UTF-8 like the
// game's loader does.
fs::path pathOf(const std::string& name)
{
#ifdef _WIN32
    std::wstring wide(name.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), wide.data(), int(wide.size()));
    wide.resize(std::size_t(n > 0 ? n : 0));
    return fs::path(wide);
#else
    return fs::path(name);
#endif
}

// The file a name leads to once symbolic links are followed, also a link
// whose target does not exist yet. Gives up after as many links as the
// system itself follows.
fs::path followLinks(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

fs::path resolved(const std::string& name)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(followLinks(pathOf(name)), ec), ec);
    return ec ? pathOf(name).lexically_normal() : p;
}

#ifdef _WIN32

[[noreturn]] void fail(const std::string& fileName, DWORD error)
{
    throw WriteError("cannot write " + fileName + ": " + std::system_category().message(int(error)));
}

// The new file beside the target, written through the system's own calls,
// which can replace a file by renaming over it.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const std::string& fileName) : fileName_(fileName)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
        for (unsigned attempt = 0; handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            path_ = folder
                    / (L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"."
                       + std::to_wstring(attempt));
            handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            const DWORD error = GetLastError();
            if (handle_ == INVALID_HANDLE_VALUE && (error != ERROR_FILE_EXISTS || attempt > 100)) {
                path_.clear();
                fail(fileName_, error);
            }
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
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
            if (!WriteFile(handle_, bytes, chunk, &written, nullptr) || written == 0)
                fail(fileName_, GetLastError());
            bytes += written;
            count -= written;
        }
    }

    void setMode(const fs::path&) {}

    void commit(const fs::path& target)
    {
        if (!FlushFileBuffers(handle_))
            fail(fileName_, GetLastError());
        CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail(fileName_, GetLastError());
        path_.clear();
    }

private:
    std::string fileName_;
    fs::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

#else

[[noreturn]] void fail(const std::string& fileName, int error)
{
    throw WriteError("cannot write " + fileName + ": " + std::strerror(error));
}

class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const std::string& fileName) : fileName_(fileName)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0)
            fail(fileName_, errno);
        path_ = name.data();
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const std::uint8_t* bytes, std::size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::write(fd_, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(fileName_, n < 0 ? errno : EIO);
            bytes += n;
            count -= std::size_t(n);
        }
    }

    // The mode a new file would get, or the old file's when there is one.
    void setMode(const fs::path& target)
    {
        struct stat old {};
        mode_t mode = 0;
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd_, mode) != 0)
            fail(fileName_, errno);
    }

    void commit(const fs::path& target)
    {
        if (::fsync(fd_) != 0)
            fail(fileName_, errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail(fileName_, errno);
        if (::rename(path_.c_str(), target.c_str()) != 0)
            fail(fileName_, errno);
        path_.clear();
    }

private:
    std::string fileName_;
    std::string path_;
    int fd_ = -1;
};

// Writes to a device or a pipe (/dev/null, /dev/stdout) as it is: there is
// no file to keep, and renaming over one would replace it.
void writeToDevice(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail(fileName, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    produce([&](const std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(fd, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(fileName, n < 0 ? errno : EIO);
            bytes += n;
            count -= std::size_t(n);
        }
    });
}

#endif

} // namespace

void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
#ifndef _WIN32
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        writeToDevice(fileName, produce);
        return;
    }
#endif
    const fs::path target = followLinks(pathOf(fileName));
    TemporaryFile file(target, fileName);
    file.setMode(target);
    produce([&](const std::uint8_t* bytes, std::size_t count) { file.write(bytes, count); });
    file.commit(target);
}

bool sameFile(const std::string& a, const std::string& b)
{
#ifdef _WIN32
    // The system's file identity; no inodes here.
    std::error_code ec;
    const bool hasA = fs::exists(pathOf(a), ec);
    const bool hasB = fs::exists(pathOf(b), ec);
    if (hasA && hasB)
        return fs::equivalent(pathOf(a), pathOf(b), ec) && !ec;
#else
    // Devices too, which std::filesystem will not compare.
    struct stat sa {};
    struct stat sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    if (hasA != hasB)
        return false;
    return resolved(a) == resolved(b);
}

} // namespace tools
