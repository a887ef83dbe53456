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

std::vector<std::string> commandLine(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) {
        // Only when the system has no memory left for it: the ANSI words
        // are still better than none.
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> result;
    try {
        for (int i = 0; i < count; ++i) {
            try {
                result.push_back(sys::toUtf8(words[i]));
            } catch (const sys::InvalidText&) {
                throw InvalidArgument{static_cast<std::size_t>(i)};
            }
        }
    } catch (...) {
        LocalFree(words);
        throw;
    }
    LocalFree(words);
    return result;
}

namespace {

// std::cerr's buffer when standard error is a console: holds the bytes up to
// the end of the last whole UTF-8 sequence and hands them to the console.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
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

} // namespace tools
