#pragma once

// The program keeps its texts as UTF-8 (the Czech ones, the game's messages,
// file names); Windows takes them wide. One conversion each way, at the edge.

#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// "Win32 Error.  Code: %d." with the system's description of the code on a
// second line, as the platform reports a system call that failed.
std::string win32ErrorMessage(unsigned long code);
