#pragma once

#include "StandardOutput.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The status every tool ends with after a usage error.
inline constexpr int usageStatus = 64;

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

#ifdef _WIN32
// The system's wide words as UTF-8. Throws InvalidArgument with the index of
// the first word that has no UTF-8 form.
std::vector<std::string> utf8Words(const wchar_t* const* words, std::size_t count);
#endif

// What a usage error says of a word InvalidArgument named.
std::string notUnicode(const InvalidArgument& invalid);

// Windows: standard error (std::cerr) written to a console goes out as
// UTF-16 through WriteConsoleW, so the console shows the letters whatever
// its code page; to a file or a pipe it stays UTF-8 bytes. Elsewhere
// nothing changes. Call first thing in main.
void useUnicodeStandardError();

// A command line the program cannot take, said in one line.
struct UsageError {
    std::string message;
};

// One option in a tool's table. Every tool reads its words by the same
// grammar, GNU's long options:
// - an option that takes a value has it after "=" (--seed=7) or in the next
//   word, whatever that word is (--seed 7, --corridor -1);
// - a flag takes none: --json=yes is a mistake;
// - names are spelled out in full, never abbreviated, so that an option
//   added later cannot change what an existing command line means;
// - "--" ends the options: every later word is an operand, a leading '-'
//   and all; "-" alone is an operand, any other word starting with '-' an
//   option;
// - an option given twice is a mistake: which one was meant is not for the
//   tool to guess;
// - --help (or -h) and --version, which every tool takes, win over any
//   other mistake in the options.
struct Option {
    std::string_view name;              // "--route"
    std::string_view value;             // what it takes, as the help shows it ("OUT"); empty: a flag
    std::string_view help;              // its lines in the help, '\n' between them
    std::string_view needs = "a value"; // what a missing value is called: "--route needs a file name"
    std::string_view alias = {};        // another name for it, left out of the help
};

// An option as the command line gave it.
struct GivenOption {
    std::string_view name; // the table's name, whichever name was typed
    std::string value;     // empty for a flag
    bool operator==(const GivenOption&) const = default;
};

// The words after the program's name, read by a table.
struct Words {
    bool help = false;
    bool version = false;
    std::vector<GivenOption> options; // in the order given
    std::vector<std::string> operands;
};

// Reads the words (the program's name first) by the table. Throws UsageError
// for the first mistake in the options, unless --help or --version stands
// among them.
Words readWords(std::span<const Option> table, const std::vector<std::string>& words);

// The help's lines for the options of the table, then --help and --version:
// two spaces, the name and its value, the help from `column` on (on a line
// of its own after a name too long for that).
std::string optionsHelp(std::span<const Option> table, std::size_t column);

// A value the option cannot take, quoted as it was typed: "OPTION takes
// KIND, not 'TYPED'", and for a choice among names "OPTION is CHOICES, not
// 'TYPED'".
UsageError badValue(std::string_view option, std::string_view kind, std::string_view typed);
UsageError badChoice(std::string_view option, std::string_view choices, std::string_view typed);

// Text that is all one whole number without a sign, into `value`; false for
// anything else, a number out of T's range too.
template <typename T>
bool wholeNumber(std::string_view text, T& value)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// What a tool is to its command line.
struct Tool {
    std::string_view program;
    std::span<const Option> options;
    std::string_view synopsis;   // the help's first lines, before the options
    std::size_t helpColumn = 0;  // where the options' help starts
    std::string_view epilogue;   // the help's last lines, after the options
};

// The --help text: the synopsis, the options, the epilogue.
std::string helpText(const Tool& tool);

// --help or --version answered on standard output: the status to end with.
// Nothing when neither was asked for.
std::optional<int> answerHelpOrVersion(StandardOutput& out, const Tool& tool, const Words& words);

// What every tool's main does first: standard error made Unicode, the
// command line read by the tool's table and handed to `interpret`, which
// makes the tool's options of it or throws UsageError. Then those options;
// or nothing, with `status` the one to end with, once --help or --version
// has been answered, or standard error has said in one line what is wrong
// and where to look ("try 'PROGRAM --help'"), not the whole help.
template <typename Interpret>
auto startTool(StandardOutput& out, const Tool& tool, int argc, char** argv, Interpret&& interpret, int& status)
    -> std::optional<decltype(interpret(Words{}))>
{
    useUnicodeStandardError();
    std::string message;
    try {
        const Words words = readWords(tool.options, commandLine(argc, argv));
        if (const std::optional<int> answered = answerHelpOrVersion(out, tool, words)) {
            status = *answered;
            return std::nullopt;
        }
        return interpret(words);
    } catch (const InvalidArgument& e) {
        message = notUnicode(e);
    } catch (const UsageError& e) {
        message = e.message;
    }
    std::cerr << tool.program << ": " << message << "\n" << "try '" << tool.program << " --help'\n";
    status = usageStatus;
    return std::nullopt;
}

} // namespace tools
