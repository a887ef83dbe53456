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
#include <csignal>

#include <fcntl.h>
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
// Ended by a signal halfway through (Ctrl+C, kill, a closed terminal), the
// program leaves the old file as it was and no part of the new one; a signal
// it was started with ignored stays ignored, and the write goes on.
TEST(SafeFile, AnEndingSignalLeavesNoPartOfTheNewFile)
{
    const fs::path folder = scratchFolder("trulimek-safefile");
    const fs::path target = folder / "route.bmp";
    for (const bool ignored : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : ""));
            std::ofstream(target, std::ios::binary) << "old";
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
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
