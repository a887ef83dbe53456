#pragma once

// Windows only: text for a console, which takes UTF-16 whatever its code
// page, where a file or a pipe takes the program's UTF-8 bytes.

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace tools {

// Whether the handle is a console's screen (a file, a pipe, none: false).
bool isConsole(HANDLE handle);

// How many leading bytes of the text end with a whole UTF-8 sequence: what
// may be written now, the rest waiting for the bytes that complete it.
std::size_t wholeUtf8Prefix(std::string_view text);

// Writes UTF-8 text to a console as UTF-16 (bytes that are not UTF-8 shown
// as U+FFFD); false when the console refused it.
bool writeConsole(HANDLE console, std::string_view utf8);

} // namespace tools
