#pragma once

#include <string>
#include <vector>

namespace tools {

// A command-line word that no file name can be: on Windows, UTF-16 with an
// unpaired surrogate, which has no UTF-8 form.
struct InvalidArgument {
    std::size_t index; // counted from the program's own name, 0
};

// The program's command line as UTF-8 words, its own name first. On Windows
// the words are read wide from the system (GetCommandLineW): `argv` holds
// them in the ANSI code page, which loses every letter that page lacks (a
// Czech name on a Western system, an emoji anywhere). Elsewhere `argv` as it
// is. Throws InvalidArgument.
std::vector<std::string> commandLine(int argc, char** argv);

// Windows: standard error (std::cerr) written to a console goes out as
// UTF-16 through WriteConsoleW, so the console shows the letters whatever
// its code page; to a file or a pipe it stays UTF-8 bytes. Elsewhere
// nothing changes. Call first thing in main.
void useUnicodeStandardError();

} // namespace tools
