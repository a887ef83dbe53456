#pragma once

#include "game/writer/ByteSink.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace tools {

// An output file that could not be written; the message names the file and
// the cause.
class WriteError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes a file so that it is either whole or not changed at all: the bytes
// go to a new file beside the target, which is flushed to disk and only then
// renamed over the target. On any failure the new file is removed, the old
// one is kept, and WriteError says why. A symbolic link as the target is
// followed, so the link stays and the file it names is replaced, but only
// a file whose name ends in .bmp, the one kind the tools write. A read-only
// file is kept. A device or a pipe (/dev/null, /dev/stdout) is written to
// as it is.
void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce);

// What writeFileSafely would refuse of the name alone, before any bytes are
// made: a name the system cannot take, a link to a file that is not .bmp, a
// folder where the file would go, a folder that is not there. Throws
// WriteError as writeFileSafely would; a name that passes may still fail
// when written (a full disk, a read-only file).
void refuseUnwritableName(const std::string& fileName);

// Whether two names are one file: the same device and inode when both exist,
// otherwise the same path once the links and dots in them are resolved.
bool sameFile(const std::string& a, const std::string& b);

// Whether a name leads to this process's standard output: /dev/stdout and
// the names of its descriptor, or the very file or pipe it writes to.
bool namesStandardOutput(const std::string& fileName);

} // namespace tools
