#include "tests/support/Process.h"
#include "tools/common/SafeFile.h"

#ifdef _WIN32
#include "game/system/WideText.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string utf8Name(const fs::path& path)
{
#ifdef _WIN32
    return sys::toUtf8(path.wstring());
#else
    return path.string();
#endif
}

std::vector<fs::path> contents(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

void writeText(const std::string& fileName, const std::string& text)
{
    tools::writeFileSafely(fileName, [&](const ByteSink& put) {
        put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    });
}

// The new file replaces the old one whole, or the old one stays as it was
// and nothing else is left in the folder.
TEST(SafeFile, ReplacesWholeOrLeavesTheOldFile)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path target = folder / "route.bmp";
    std::ofstream(target, std::ios::binary) << "old";

    writeText(utf8Name(target), "new contents");
    EXPECT_EQ(readFile(target), "new contents");

    EXPECT_THROW(tools::writeFileSafely(utf8Name(target),
                                        [](const ByteSink& put) {
                                            put(reinterpret_cast<const std::uint8_t*>("half"), 4);
                                            throw std::runtime_error("the picture failed");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(readFile(target), "new contents");
    EXPECT_EQ(contents(folder), std::vector<fs::path>{"route.bmp"});
    fs::remove_all(folder);
}

#ifndef _WIN32
const int endingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ};

// Ended by a signal halfway through (Ctrl+C, Ctrl+\, kill, a closed
// terminal, the file size limit), the program leaves the old file as it was
// and no part of the new one; a signal it was started with ignored stays
// ignored, and the write goes on.
TEST(SafeFile, AnEndingSignalLeavesNoPartOfTheNewFile)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path target = folder / "route.bmp";
    for (const bool ignored : {false, true}) {
        for (const int signal : endingSignals) {
            SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : ""));
            std::ofstream(target, std::ios::binary) << "old";
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Ctrl+\ and the size limit dump core by default.
                const rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
                if (ignored)
                    std::signal(signal, SIG_IGN);
                try {
                    tools::writeFileSafely(target.string(), [&](const ByteSink& put) {
                        put(reinterpret_cast<const std::uint8_t*>("half"), 4);
                        ::kill(::getpid(), signal);
                        put(reinterpret_cast<const std::uint8_t*>(" and the rest"), 13);
                    });
                } catch (...) {
                    ::_exit(3);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                EXPECT_EQ(readFile(target), "half and the rest");
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                EXPECT_EQ(readFile(target), "old");
            }
            EXPECT_EQ(contents(folder), std::vector<fs::path>{"route.bmp"});
        }
    }
    // Once written, the signals are as they were.
    writeText(target.string(), "new");
    struct sigaction now {};
    for (const int signal : endingSignals) {
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
    fs::remove_all(folder);
}

// Standard output into a FIFO is standard output under the FIFO's own name
// too, as a file is; another FIFO is not.
TEST(SafeFile, StandardOutputIntoAFifoIsKnownByItsName)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path fifo = folder / "out.bmp";
    const fs::path other = folder / "other.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(writer, STDOUT_FILENO);
    const bool fifoIsOut = tools::namesStandardOutput(fifo.string());
    const bool otherIsOut = tools::namesStandardOutput(other.string());
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(writer);
    ::close(reader);
    EXPECT_TRUE(fifoIsOut);
    EXPECT_FALSE(otherIsOut);
    fs::remove_all(folder);
}

// A write that a signal interrupts is made again: a FIFO whose reader waits
// before reading, with a timer's signal (whose handler does not restart
// calls) arriving every few milliseconds, gets every byte.
TEST(SafeFile, AWriteInterruptedByASignalGoesOn)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path fifo = folder / "out.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string bytes(1 << 20, 'x');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction tick {};
        tick.sa_handler = [](int) {};
        sigemptyset(&tick.sa_mask);
        ::sigaction(SIGALRM, &tick, nullptr);
        const itimerval every{{0, 2000}, {0, 2000}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
        try {
            writeText(fifo.string(), bytes);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The writer fills the FIFO and waits on it through many ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::size_t total = 0;
    char buffer[16 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        total += std::size_t(n);
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(total, bytes.size());
    fs::remove_all(folder);
}

// A deleted file still open has a name under /proc that leads to no folder:
// nothing is written, and no file named after the link's text appears.
TEST(SafeFile, ADeletedFileIsNoPlaceToWrite)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path deleted = folder / "g.bmp";
    const int fd = ::open(deleted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::unlink(deleted.c_str()), 0);
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    try {
        writeText(name, "new");
        ADD_FAILURE() << "written";
    } catch (const tools::WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + name + ": the file it names is in no folder (deleted?)");
    }
    EXPECT_TRUE(contents(folder).empty());
    ::close(fd);
    fs::remove_all(folder);
}
#endif

#ifdef _WIN32
// A name from a one-byte code page is not written under the name its lossy
// reading would give, nor compared as that name.
TEST(SafeFile, ANameThatIsNotUtf8IsRefused)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path lossy = folder / L"bludi\xFFFDt\xFFFD.bmp";
    std::ofstream(lossy, std::ios::binary) << "kept";
    const std::string cp1250 = utf8Name(folder) + "\\bludi\x9At\xEC.bmp";

    try {
        writeText(cp1250, "new");
        ADD_FAILURE() << "written";
    } catch (const tools::WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + cp1250 + ": the name is not valid UTF-8");
    }
    EXPECT_EQ(readFile(lossy), "kept");
    EXPECT_EQ(contents(folder).size(), 1u);

    EXPECT_FALSE(tools::sameFile(cp1250, utf8Name(lossy)));
    EXPECT_TRUE(tools::sameFile(cp1250, cp1250));
    fs::remove_all(folder);
}
#endif

} // namespace
