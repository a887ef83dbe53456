#pragma once

// Windows only. The program keeps its texts as UTF-8 (the Czech ones, the
// game's messages, file names); Windows takes them as UTF-16. Here stands
// the one conversion each way, for the game, the window and the tools.
//
// Names are converted strictly: a text not valid in its encoding is refused
// with InvalidText, never passed on with replacement characters, since a file
// name that does not convert would otherwise name another file. The caller
// decides what refusing means (no file to open, a file that cannot be
// written, a failed command).
//
// Texts that are only shown (captions, the error box) are converted with
// U+FFFD in place of what does not convert: a message must reach the player
// whatever bytes a library put into it, and a failure while showing an error
// would have nowhere to go.

#include <stdexcept>
#include <string>
#include <string_view>

namespace sys {

class InvalidText : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// UTF-8 to UTF-16. Throws InvalidText for bytes that are not UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, an encoded
// surrogate), as MB_ERR_INVALID_CHARS judges them.
std::wstring toWide(std::string_view utf8);

// UTF-16 to UTF-8. Throws InvalidText for an unpaired surrogate, which a name
// from the system can hold but UTF-8 cannot (WC_ERR_INVALID_CHARS).
std::string toUtf8(std::wstring_view wide);

// The same for texts that are only shown; never throws InvalidText.
std::wstring toWideForDisplay(std::string_view utf8);
std::string toUtf8ForDisplay(std::wstring_view wide);

// "Win32 Error.  Code: %d." with the system's description of the code on a
// second line, as the platform reports a system call that failed.
std::string win32ErrorMessage(unsigned long code);

} // namespace sys
