#pragma once

#include <string>
#include <string_view>

namespace tools {

// Standard output for the command-line tools, written with write(2) from a
// buffer of our own, so that a failure (a full disk, a closed pipe) is seen
// with its cause and not lost inside a stream. After the first failure
// nothing more is written. On Windows a console is written in UTF-16
// (WriteConsoleW), so it shows every letter whatever its code page; a file
// or a pipe gets the UTF-8 bytes.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    void put(std::string_view text);
    // Writes what is buffered; false when any write so far has failed.
    bool flush();
    // Whether a write has failed: the reader has gone or the disk is full, and
    // nothing more will be written.
    bool failed() const { return error_ != 0; }
    // The cause of the first failure, as strerror gives it.
    std::string failure() const;

private:
    std::string buffer_;
    int error_ = 0;
};

// The status a tool ends with: standard output is flushed, and when it could
// not be written that is said on standard error and the status is at least 2.
int statusAfterFlush(StandardOutput& out, std::string_view program, int status);

// What --help and --version print: the usage text, or the program's name and
// its version, on standard output; then the status as statusAfterFlush gives it.
int printUsage(StandardOutput& out, std::string_view program, std::string_view usage, int status);
int printVersion(StandardOutput& out, std::string_view program, std::string_view version, int status);

} // namespace tools
