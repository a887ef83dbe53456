#pragma once

// What writing a file safely needs of the system, one implementation per
// system (SafeFilePosix.cpp, SafeFileWin32.cpp, chosen by CMake); SafeFile.cpp holds the rest.

#include "SafeFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tools::os {

// A file name from the command line, which the tools take as UTF-8 like the
// game's loader does. Empty when the system cannot name a file so (Windows:
// bytes that are not UTF-8, which must not become some other name).
std::optional<std::filesystem::path> pathOf(const std::string& name);

// When the name is a device or a pipe (/dev/null, /dev/stdout), writes to it
// as it is and says so: there is no file to keep, and renaming over one
// would replace it. False, having written nothing, for anything else.
bool writeIfDevice(const std::string& fileName, const std::function<void(const ByteSink&)>& produce);

// Throws WriteError when a name that leads to an existing file does not lead
// to it through a folder, where a new file can take its place: a deleted
// file still open (/proc/self/fd/7), whose link names no file at all.
// `target` is the name with its links followed. Windows has no such names.
void refuseFileInNoFolder(const std::filesystem::path& target, const std::string& fileName);

// Writes the bytes to a new file beside `target`, flushes it to disk and
// renames it over `target`, with the old file's mode where the system has
// one; the new file is removed on any failure. A file that may not be
// written is refused, not replaced. Throws WriteError naming
// `fileName`.
void writeBesideAndRename(const std::filesystem::path& target, const std::string& fileName,
                          const std::function<void(const ByteSink&)>& produce);

// What the system's own file identity says of two names.
struct Identity {
    bool hasA = false; // a exists
    bool hasB = false; // b exists
    bool same = false; // both exist and are one file
};
Identity identify(const std::string& a, const std::string& b);

// Whether two names of files that do not exist yet would be one file: the
// same path on a system that tells names apart by every byte; where the
// file system folds case and drops trailing dots and spaces, the same path
// once they are folded and dropped.
bool sameName(const std::filesystem::path& a, const std::filesystem::path& b);

// The system's part of tools::namesStandardOutput.
bool namesStandardOutput(const std::string& fileName);

} // namespace tools::os
