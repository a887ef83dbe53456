#include "StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
#include "ConsoleText.h"

#include <windows.h>
#endif

namespace tools {

namespace {

constexpr std::size_t flushAt = 64 * 1024;

// Writes some of the bytes to standard output: how many, or -1 with errno.
long long writeSome(const char* bytes, std::size_t count)
{
#ifdef _WIN32
    return ::_write(1, bytes, unsigned(std::min<std::size_t>(count, 1u << 30)));
#else
    return ::write(STDOUT_FILENO, bytes, count);
#endif
}

#ifdef _WIN32
bool isBrokenPipe(unsigned long error)
{
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}
#endif

} // namespace

StandardOutput::StandardOutput()
{
#ifdef SIGPIPE
    // A reader that has gone away is a failed write like any other, whatever
    // the parent process left SIGPIPE set to.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

StandardOutput::~StandardOutput() { flush(); }

void StandardOutput::put(std::string_view text)
{
    if (error_ != 0)
        return;
    buffer_.append(text);
    if (buffer_.size() >= flushAt)
        flush();
}

bool StandardOutput::flush()
{
#ifdef _WIN32
    // A console takes UTF-16: the letters then show whatever its code page.
    // The buffer holds whole texts, so it ends with a whole UTF-8 sequence.
    if (error_ == 0 && !buffer_.empty() && isConsole(GetStdHandle(STD_OUTPUT_HANDLE))) {
        if (!writeConsole(GetStdHandle(STD_OUTPUT_HANDLE), buffer_))
            error_ = EIO;
        buffer_.clear();
        return error_ == 0;
    }
#endif
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        const long long n = writeSome(buffer_.data() + done, buffer_.size() - done);
        if (n > 0)
            done += std::size_t(n);
        else if (n < 0 && errno != EINTR)
            error_ = errno;
        else if (n == 0)
            error_ = EIO;
#ifdef _WIN32
        // Windows' C library calls a pipe with no reader an invalid argument;
        // the system's own error, which it keeps, says which it was. A pipe
        // whose other end has gone is ERROR_PIPE_NOT_CONNECTED (so under
        // Wine a Unix pipe whose reader has ended).
        if (error_ == EINVAL && isBrokenPipe(_doserrno))
            error_ = EPIPE;
#endif
    }
    buffer_.clear();
    return error_ == 0;
}

std::string StandardOutput::failure() const { return error_ == 0 ? std::string() : std::strerror(error_); }

int statusAfterFlush(StandardOutput& out, std::string_view program, int status)
{
    if (out.flush())
        return status;
    std::cerr << program << ": cannot write standard output: " << out.failure() << '\n';
    return std::max(status, 2);
}

int printUsage(StandardOutput& out, std::string_view program, std::string_view usage, int status)
{
    out.put(usage);
    return statusAfterFlush(out, program, status);
}

int printVersion(StandardOutput& out, std::string_view program, std::string_view version, int status)
{
    out.put(std::string(program) + " " + std::string(version) + "\n");
    return statusAfterFlush(out, program, status);
}

} // namespace tools
