#include "System.h"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

std::optional<InputFile> InputFile::open(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    // Only a regular file is a picture file. Its type is looked at before it
    // is opened, as well as after: opening a FIFO waits for a writer, and
    // not every C library honours O_NONBLOCK (emscripten's under Node drops
    // it).
    struct stat before {};
    if (::stat(name.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return std::nullopt;
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    return InputFile(fd, static_cast<std::uint64_t>(status.st_size));
}

void InputFile::close(std::intptr_t handle) noexcept
{
    if (handle != noHandle)
        ::close(static_cast<int>(handle));
}

bool InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return false;
        const ssize_t n = ::pread(static_cast<int>(handle_), into.data() + done, into.size() - done,
                                  static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string absolutePath(const std::string& name)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(name, error);
    return error ? name : path.string();
}

} // namespace sys
