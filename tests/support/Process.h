#pragma once

// Runs one of our programs for a test, without a shell in between, and
// reads files back. For the tests of the command-line tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#ifdef _WIN32
#include "game/system/WideText.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

struct ProcessResult {
    int status = -1; // the exit status, or -1 when the program did not exit by itself
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::filesystem::path workingDirectory; // empty: this process's own
    std::filesystem::path input = "/dev/null";
    std::filesystem::path output; // empty: standard output is captured
    // Standard output a pipe whose reading end is already closed.
    bool outputClosed = false;
    // Windows: standard output a named pipe its server has disconnected, so
    // that a write fails as it does into a pipe whose reader has gone under
    // Wine. Elsewhere the same as outputClosed.
    bool outputDisconnected = false;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh, empty folder for one test, named after the test.
inline std::filesystem::path scratchFolder(const std::string& prefix)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path()
        / (prefix + "-" + std::to_string(::getpid()) + "-"
           + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The names in a folder, sorted.
inline std::vector<std::string> folderContents(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
namespace process_detail {

// One argument as the C runtime splits a command line again: in quotes, with
// backslashes doubled only before a quote.
inline std::wstring quoted(const std::wstring& arg)
{
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, L'\\');
    return q + L"\"";
}

inline HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const std::wstring name = path == "/dev/null" ? std::wstring(L"NUL") : path.wstring();
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Read as text, as a C runtime in text mode reads: CR LF ends a line.
inline void toText(std::string& s)
{
    std::string text;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
            text += s[i];
    s = std::move(text);
}

} // namespace process_detail

// The same on Windows: standard output and error go through files of their
// own (no pipe to fill up), read once the program has ended.
inline ProcessResult runProcess(const std::vector<std::string>& args, const ProcessOptions& options = {})
{
    namespace d = process_detail;
    ProcessResult r;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path()
                                          / ("trulimek-process-" + std::to_string(::GetCurrentProcessId()) + "-"
                                             + std::to_string(::GetTickCount64()));
    std::filesystem::create_directories(scratch);
    const std::filesystem::path outFile = options.output.empty() ? scratch / "out" : options.output;
    const std::filesystem::path errFile = scratch / "err";
    std::wstring line;
    for (const std::string& a : args)
        line += (line.empty() ? L"" : L" ") + d::quoted(sys::toWide(a));
    HANDLE in = d::inheritable(options.input, GENERIC_READ, OPEN_EXISTING);
    HANDLE out = INVALID_HANDLE_VALUE;
    if (options.outputDisconnected) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        const std::wstring name = L"\\\\.\\pipe\\" + scratch.filename().wstring();
        HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
        out = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &sa, OPEN_EXISTING, 0, nullptr);
        if (server != INVALID_HANDLE_VALUE) {
            ConnectNamedPipe(server, nullptr);
            DisconnectNamedPipe(server);
            CloseHandle(server);
        }
    } else if (options.outputClosed) {
        // A pipe whose reading end is already closed.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE reading = nullptr;
        if (CreatePipe(&reading, &out, &sa, 0))
            CloseHandle(reading);
    } else {
        out = d::inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    }
    HANDLE err = d::inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const std::wstring folder = options.workingDirectory.wstring();
    // Wine now and then fails to start a program while many start at once,
    // with ERROR_INTERNAL_ERROR, before any of the program runs: only that
    // start is tried again, and the output says so.
    bool started = false;
    for (int attempt = 1;; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &si, &pi);
        if (started || GetLastError() != ERROR_INTERNAL_ERROR || attempt == 5)
            break;
        std::cerr << "runProcess: starting " << args.front() << " failed with error " << ERROR_INTERNAL_ERROR
                  << "; starting it again (" << attempt + 1 << " of 5)\n";
        Sleep(200 * attempt);
    }
    for (HANDLE h : {in, out, err})
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    if (!started) {
        ADD_FAILURE() << "cannot start " << args.front() << ": error " << GetLastError();
    } else {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            r.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (options.output.empty() && !options.outputClosed && !options.outputDisconnected)
            r.out = readFile(outFile);
        r.err = readFile(errFile);
        d::toText(r.out);
        d::toText(r.err);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
    return r;
}
#else
inline ProcessResult runProcess(const std::vector<std::string>& args, const ProcessOptions& options = {})
{
    ProcessResult r;
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input.c_str(), O_RDONLY, 0);
    if (!options.output.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    else
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    // The program starts with SIGPIPE as a shell would leave it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (options.outputClosed || options.outputDisconnected)
        ::close(std::exchange(outPipe[0], -1));
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args.front() << ": " << std::strerror(spawned);
        if (outPipe[0] >= 0)
            ::close(outPipe[0]);
        ::close(errPipe[0]);
        return r;
    }

    // Both streams at once, so that neither pipe fills up and stalls the program.
    std::vector<pollfd> open;
    if (outPipe[0] >= 0)
        open.push_back({outPipe[0], POLLIN, 0});
    open.push_back({errPipe[0], POLLIN, 0});
    char buffer[4096];
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0 && errno != EINTR)
            break;
        for (std::size_t i = open.size(); i-- > 0;) {
            if (open[i].revents == 0)
                continue;
            const ssize_t n = ::read(open[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (open[i].fd == errPipe[0] ? r.err : r.out).append(buffer, std::size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(open[i].fd);
                open.erase(open.begin() + std::ptrdiff_t(i));
            }
        }
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        r.signal = WTERMSIG(raw);
    // A sanitizer's report ends the program with status 1, which alone would
    // pass for a warning.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
    return r;
}
#endif

// A tool's one line on standard error when its standard output failed. A
// cause left empty is Windows' own words, in its version and language: then
// only that some cause is given.
inline void expectStandardOutputFailure(const std::string& err, const std::string& program, const std::string& cause)
{
    const std::string said = program + ": cannot write standard output: " + cause;
    if (!cause.empty()) {
        EXPECT_EQ(err, said + "\n");
        return;
    }
    EXPECT_EQ(err.substr(0, said.size()), said);
    EXPECT_GT(err.size(), said.size() + 1);
}
