#include "SafeFileSystem.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tools::os {

namespace {

[[noreturn]] void fail(const std::string& fileName, int error)
{
    throw WriteError("cannot write " + fileName + ": " + std::strerror(error));
}

void writeAll(int fd, const std::string& fileName, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(fileName, n < 0 ? errno : EIO);
        bytes += n;
        count -= std::size_t(n);
    }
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

    void write(const std::uint8_t* bytes, std::size_t count) { writeAll(fd_, fileName_, bytes, count); }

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

} // namespace

std::optional<fs::path> pathOf(const std::string& name)
{
    return fs::path(name);
}

bool writeIfDevice(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) != 0 || S_ISREG(existing.st_mode) || S_ISDIR(existing.st_mode))
        return false;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail(fileName, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    produce([&](const std::uint8_t* bytes, std::size_t count) { writeAll(fd, fileName, bytes, count); });
    return true;
}

void writeBesideAndRename(const fs::path& target, const std::string& fileName,
                          const std::function<void(const ByteSink&)>& produce)
{
    TemporaryFile file(target, fileName);
    file.setMode(target);
    produce([&](const std::uint8_t* bytes, std::size_t count) { file.write(bytes, count); });
    file.commit(target);
}

Identity identify(const std::string& a, const std::string& b)
{
    // Devices too, which std::filesystem will not compare.
    struct stat sa {};
    struct stat sb {};
    Identity identity;
    identity.hasA = ::stat(a.c_str(), &sa) == 0;
    identity.hasB = ::stat(b.c_str(), &sb) == 0;
    identity.same = identity.hasA && identity.hasB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return identity;
}

} // namespace tools::os
