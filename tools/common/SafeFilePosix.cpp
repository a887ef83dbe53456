#include "SafeFileSystem.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Emscripten's own umask is 0777, whatever the process's: Node's is the one
// the files get.
EM_JS(int, nodeUmask, (), { return process.umask(); });
// Emscripten writes to every file at its own idea of the position, which a
// pipe refuses ("Invalid seek"); a device has none to keep either.
EM_JS(void, writeWithoutPosition, (int fd), { FS.getStream(fd).seekable = false; });
#endif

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

// The signals that end a program from the terminal or the system (Ctrl+C,
// Ctrl+\, kill, a closed terminal, the file size limit): while a new file
// is being written they remove it first, so no part of it is left beside
// the target.
constexpr int endingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ};

// The new file being written, for the signal handler; one at a time.
std::atomic<const char*> pendingFile{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void removePendingFileAndEnd(int signal)
{
    if (const char* path = pendingFile.exchange(nullptr))
        ::unlink(path);
    // The handler was reset to the default: once this returns, the signal
    // ends the program as it would have.
    ::raise(signal);
}

// Holds the ending signals back for as long as it lives, so that the new
// file and the handler that removes it come and go together.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : endingSignals)
            sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The umask, which only reading it by setting it tells.
mode_t creationMask()
{
#ifdef __EMSCRIPTEN__
    return mode_t(nodeUmask());
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
#endif
}

class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const std::string& fileName) : fileName_(fileName)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        // Not "." + name: GCC 12 at -O3 takes that for an overlapping copy.
        std::string hidden = ".";
        hidden.append(target.filename().string()).append(".XXXXXX");
        const std::string pattern = (folder / hidden).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const SignalsHeld held;
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0)
            fail(fileName_, errno);
        path_ = name.data();
        removeOnSignals();
    }
    ~TemporaryFile()
    {
        const SignalsHeld held;
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
        keepOnSignals();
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
            mode = 0666 & ~creationMask();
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
        const SignalsHeld held;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            fail(fileName_, errno);
        path_.clear();
        keepOnSignals();
    }

private:
    // A signal the program was started with ignored (nohup, a background
    // job) stays ignored.
    void removeOnSignals()
    {
        pendingFile.store(path_.c_str());
        struct sigaction remove {};
        remove.sa_handler = removePendingFileAndEnd;
        remove.sa_flags = SA_RESETHAND;
        sigemptyset(&remove.sa_mask);
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            ::sigaction(endingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN)
                ::sigaction(endingSignals[i], &remove, nullptr);
        }
        handling_ = true;
    }
    void keepOnSignals()
    {
        if (!handling_)
            return;
        for (std::size_t i = 0; i < std::size(endingSignals); ++i)
            ::sigaction(endingSignals[i], &previous_[i], nullptr);
        pendingFile.store(nullptr);
        handling_ = false;
    }

    struct sigaction previous_[std::size(endingSignals)] {};
    bool handling_ = false;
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
#ifdef __EMSCRIPTEN__
    writeWithoutPosition(fd);
#endif
    produce([&](const std::uint8_t* bytes, std::size_t count) { writeAll(fd, fileName, bytes, count); });
    return true;
}

void refuseFileInNoFolder(const fs::path& target, const std::string& fileName)
{
    struct stat named {};
    if (::stat(fileName.c_str(), &named) == 0) {
        struct stat found {};
        if (named.st_nlink == 0 || ::stat(target.c_str(), &found) != 0 || found.st_dev != named.st_dev
            || found.st_ino != named.st_ino)
            throw WriteError("cannot write " + fileName + ": the file it names is in no folder (deleted?)");
    }
}

void writeBesideAndRename(const fs::path& target, const std::string& fileName,
                          const std::function<void(const ByteSink&)>& produce)
{
    // Renaming would replace a file its owner keeps from being written, and
    // root may write anything: a file without a write bit is kept for all,
    // as cp without -f keeps it for its users.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if ((old.st_mode & 0222) == 0)
            throw WriteError("cannot write " + fileName + ": the file is read-only (make it writable to replace it)");
        if (::access(target.c_str(), W_OK) != 0)
            fail(fileName, errno);
    }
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

bool sameName(const fs::path& a, const fs::path& b)
{
    return a == b;
}

bool namesStandardOutput(const std::string& fileName)
{
    const fs::path name = fs::path(fileName).lexically_normal();
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/1";
    for (const std::string_view other : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
        if (name == other)
            return true;
    if (name == own)
        return true;
    // The file or pipe itself, by another name; a terminal or /dev/null
    // may be written to by both.
    struct stat out {};
    struct stat named {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && (S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode))
           && ::stat(fileName.c_str(), &named) == 0 && named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

} // namespace tools::os
