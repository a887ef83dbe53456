#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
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

// A command line the program cannot take, said in one line.
struct UsageError {
    std::string message;
};

// The options `parse` makes of the command line's words (the program's own
// name first), or, when it throws UsageError or a word is not valid
// Unicode, nothing, once standard error has said why in one line and where
// to look ("try 'PROGRAM --help'"), not the whole help.
template <typename Parse>
auto parseCommandLine(std::string_view program, int argc, char** argv, Parse&& parse)
    -> std::optional<decltype(parse(std::vector<std::string>{}))>
{
    std::string message;
    try {
        return parse(commandLine(argc, argv));
    } catch (const InvalidArgument& e) {
        message = "word " + std::to_string(e.index) + " of the command line is not valid Unicode";
    } catch (const UsageError& e) {
        message = e.message;
    }
    std::cerr << program << ": " << message << "\n" << "try '" << program << " --help'\n";
    return std::nullopt;
}

} // namespace tools
