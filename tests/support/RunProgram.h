#pragma once

// Runs a program of ours as a test would from a shell: its arguments, its
// standard input from a file, its folder; returns its exit status and what
// it wrote. No shell is involved, so no quoting rules of one apply.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

struct ProgramRun {
    int status = -1; // the exit status; -1 when it could not be run or did not exit
    std::string out;
    std::string err;
};

namespace runprogram_detail {

inline std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#ifdef _WIN32
inline std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as the C runtime splits a command line again: in quotes,
// with backslashes doubled only before a quote.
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

inline HANDLE inheritable(const std::wstring& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

} // namespace runprogram_detail

// Standard output and standard error go through files in `scratch`, a
// folder the caller owns.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& scratch, const std::string& input = {},
                             const std::string& folder = {})
{
    namespace d = runprogram_detail;
    const std::filesystem::path outFile = scratch / "program-stdout.txt";
    const std::filesystem::path errFile = scratch / "program-stderr.txt";
    ProgramRun r;
#ifdef _WIN32
    std::wstring line = d::quoted(d::wide(program));
    for (const std::string& a : args)
        line += L" " + d::quoted(d::wide(a));
    HANDLE in = input.empty() ? d::inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING)
                              : d::inheritable(d::wide(input), GENERIC_READ, OPEN_EXISTING);
    HANDLE out = d::inheritable(outFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = d::inheritable(errFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const std::wstring where = d::wide(folder);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       where.empty() ? nullptr : where.c_str(), &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            r.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
#else
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0
            || (!folder.empty() && chdir(folder.c_str()) != 0))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
#endif
    r.out = d::slurp(outFile);
    r.err = d::slurp(errFile);
#ifdef _WIN32
    // Read as text, as a C runtime in text mode reads: CR LF ends a line.
    for (std::string* text : {&r.out, &r.err})
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;)
            text->erase(at, 1);
#endif
    std::error_code ignored;
    std::filesystem::remove(outFile, ignored);
    std::filesystem::remove(errFile, ignored);
    return r;
}
