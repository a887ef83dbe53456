/*
 * Turns a process's command line into operands and table-matched options, and words the replies to
 * help, version and usage mistakes. commandLine yields UTF-8 words, readWords sorts them by a
 * tool's Option table into Words, and answerHelpOrVersion either prints and gives a status or
 * gives nothing, so the tool goes on. Mistakes leave as exceptions: InvalidArgument for a word
 * with no UTF-8 form, UsageError for one the grammar refuses. On Windows, std::cerr can also be
 * rerouted through a buffer that sends the console whole UTF-8 sequences.
 */
#include "CommandLine.h"

#ifdef _WIN32
#include "ConsoleText.h"
#include "game/system/WideText.h"

#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <streambuf>
#endif

namespace tools {

#ifdef _WIN32

std::vector<std::string> utf8Words(const wchar_t* const* words, std::size_t count)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < count; ++i) {
        try {
            result.push_back(sys::toUtf8(words[i]));
        } catch (const sys::InvalidText&) {
            throw InvalidArgument{i};
        }
    }
    return result;
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) {
        // Only when the system has no memory left for it: the ANSI words
        // are still better than none.
        return std::vector<std::string>(argv, argv + argc);
    }
    // The system hands out the word array as one block to be released with LocalFree. The strings
    // in the result are copies, so the block can go before the return; the catch releases it when
    // a word is refused.
    try {
        std::vector<std::string> result = utf8Words(words, static_cast<std::size_t>(count));
        LocalFree(words);
        return result;
    } catch (...) {
        LocalFree(words);
        throw;
    }
}

namespace {

// std::cerr's buffer when standard error is a console: holds the bytes up to
// the end of the last whole UTF-8 sequence and hands them to the console.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    // No put area is ever set, so single characters arrive here and runs in xsputn, and both only
    // append to pending_. not_eof keeps a call with eof from reading as a failure.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        pending_.append(s, static_cast<std::size_t>(n));
        return n;
    }

    // std::cerr flushes after each output, so a letter may arrive in halves: with C3 alone nothing
    // is written and the byte stays; once A9 follows, both go out. The bytes are erased even when
    // the console refuses them, so they are not tried again.
    int sync() override
    {
        const std::size_t whole = wholeUtf8Prefix(pending_);
        const bool written = writeConsole(console_, std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        return written ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

} // namespace

void useUnicodeStandardError()
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (!isConsole(handle))
        return;
    // Static because std::cerr keeps the pointer after this function returns.
    static ConsoleBuffer buffer(handle);
    std::cerr.flush();
    std::cerr.rdbuf(&buffer);
}

#else

std::vector<std::string> commandLine(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void useUnicodeStandardError() {}

#endif

std::string notUnicode(const InvalidArgument& invalid)
{
    return "word " + std::to_string(invalid.index) + " of the command line is not valid Unicode";
}

namespace {

// An option without an alias has an empty one, which matches nothing here: readWords looks up only
// names that start with '-'.
const Option* find(std::span<const Option> table, std::string_view name)
{
    for (const Option& option : table)
        if (option.name == name || option.alias == name)
            return &option;
    return nullptr;
}

bool isHelp(std::string_view name) { return name == "--help" || name == "-h"; }

} // namespace

Words readWords(std::span<const Option> table, const std::vector<std::string>& words)
{
    Words result;
    // The first mistake, said only once every word has been read: --help
    // or --version further on still wins over it.
    std::optional<UsageError> mistake;
    const auto refuse = [&](std::string message) {
        if (!mistake)
            mistake = UsageError{std::move(message)};
    };
    bool optionsEnd = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (optionsEnd || word == "-" || !word.starts_with('-')) {
            result.operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        // After "=" the value is the option's, even an empty one.
        const std::size_t equals = word.find('=');
        const bool hasAttached = equals != std::string_view::npos;
        // Only the first '=' splits: --seed=7=8 gives the name --seed and the value 7=8. Without
        // one, npos makes the name the whole word.
        const std::string_view name = word.substr(0, equals);
        const std::string_view attached = hasAttached ? word.substr(equals + 1) : std::string_view();
        const Option* option = find(table, name);
        const bool builtIn = isHelp(name) || name == "--version";
        if (!option && !builtIn) {
            refuse("unknown option " + std::string(name));
            continue;
        }
        // builtIn is tested first because option may be null for a built-in name.
        if ((builtIn || option->value.empty()) && hasAttached) {
            refuse(std::string(name) + " takes no value, but was given '" + std::string(attached) + "'");
            continue;
        }
        if (builtIn) {
            (isHelp(name) ? result.help : result.version) = true;
            continue;
        }
        // Holds the table's own name, a view, so the table's text must outlive the result. A value
        // in the next word is taken unseen: in "--seed --help" the second word is the value, and
        // no help is asked for.
        GivenOption given{option->name, {}};
        if (hasAttached)
            given.value = attached;
        else if (!option->value.empty() && i + 1 < words.size())
            given.value = words[++i];
        else if (!option->value.empty()) {
            refuse(std::string(name) + " needs " + std::string(option->needs));
            continue;
        }
        // Compares table names, so an option given once by name and once by alias counts as given
        // twice.
        for (const GivenOption& earlier : result.options)
            if (earlier.name == given.name)
                refuse(std::string(name) + " was given more than once");
        result.options.push_back(std::move(given));
    }
    if (mistake && !result.help && !result.version)
        throw *mistake;
    return result;
}

std::string optionsHelp(std::span<const Option> table, std::size_t column)
{
    std::string text;
    const auto add = [&](std::string_view name, std::string_view value, std::string_view help) {
        // Appended piece by piece: GCC 12 at -O3 takes "literal" + string
        // for an overlapping copy (-Wrestrict).
        std::string line = "  ";
        line += name;
        if (!value.empty()) {
            line += ' ';
            line += value;
        }
        // The 1 keeps a space before the help: "  --help" is 8 characters, so it shares its line
        // with the help at column 9 but gets its own at column 8.
        if (line.size() + 1 > column) {
            text += line + "\n";
            line.clear();
        }
        // Runs once even for an empty help, so the name is still printed. Later lines start from a
        // cleared line, padded to the column with spaces.
        for (std::size_t at = 0;;) {
            const std::size_t end = help.find('\n', at);
            line.resize(column, ' ');
            text += line;
            text += help.substr(at, end == std::string_view::npos ? end : end - at);
            text += '\n';
            if (end == std::string_view::npos)
                break;
            line.clear();
            at = end + 1;
        }
    };
    for (const Option& option : table)
        add(option.name, option.value, option.help);
    add("--help", "", "this text");
    add("--version", "", "the program's version");
    return text;
}

std::string helpText(const Tool& tool)
{
    return std::string(tool.synopsis) + optionsHelp(tool.options, tool.helpColumn) + std::string(tool.epilogue);
}

std::optional<int> answerHelpOrVersion(StandardOutput& out, const Tool& tool, const Words& words)
{
    // Help wins when both were asked for.
    if (words.help)
        return printUsage(out, tool.program, helpText(tool), 0);
    if (words.version)
        return printVersion(out, tool.program, TRULIMEK_VERSION, 0);
    return std::nullopt;
}

UsageError badValue(std::string_view option, std::string_view kind, std::string_view typed)
{
    return UsageError{std::string(option) + " takes " + std::string(kind) + ", not '" + std::string(typed) + "'"};
}

UsageError badChoice(std::string_view option, std::string_view choices, std::string_view typed)
{
    return UsageError{std::string(option) + " is " + std::string(choices) + ", not '" + std::string(typed) + "'"};
}

} // namespace tools
