#include "SafeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tools {

namespace {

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
    fs::path p = fs::weakly_canonical(fs::absolute(followLinks(name), ec), ec);
    return ec ? fs::path(name).lexically_normal() : p;
}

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

} // namespace

void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        writeToDevice(fileName, produce);
        return;
    }
    const fs::path target = followLinks(fileName);
    TemporaryFile file(target, fileName);
    file.setMode(target);
    produce([&](const std::uint8_t* bytes, std::size_t count) { file.write(bytes, count); });
    file.commit(target);
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB)
        return false;
    return resolved(a) == resolved(b);
}

} // namespace tools
