// The checker on 3 and 4 GiB icons and metafiles, and on files that are no
// regular file. Built for each host (native, Windows under Wine, Node with
// CHECK_PROGRAM a wrapper that runs the WebAssembly checker), so the same
// table must give the same messages everywhere; natively also under a 1 GiB
// address-space limit.

#include "tests/support/LargeFiles.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

// A row of the table, named in the test's output.
void PrintTo(const LargeFile& f, std::ostream* os)
{
    *os << f.name;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true; // the sanitizer's shadow memory needs terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

class LargeFiles : public testing::TestWithParam<LargeFile> {
protected:
    void SetUp() override { dir_ = scratchFolder("trulimek-large"); }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

std::string refusal(const std::string& path, const std::string& message)
{
    return path + ": the game refuses this file: " + message;
}

// The refusal, on standard error, without the line end Windows may add.
std::string firstLine(const std::string& out)
{
    return out.substr(0, out.find_first_of("\r\n"));
}

TEST_P(LargeFiles, SameMessageAsWithMemoryToSpare)
{
    const LargeFile& f = GetParam();
    const fs::path path = dir_ / f.name;
    if (!writeLargeFile(f, path))
        GTEST_SKIP() << "no sparse files in " << dir_;
    const ProcessResult r = runProcess({CHECK_PROGRAM, path.string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(firstLine(r.err), refusal(path.string(), f.message)) << r.out;
}

#if !defined(_WIN32) && !defined(CHECK_UNDER_NODE)
// A limit the whole file would not fit in: what is read and kept stays far
// below it. (Node reserves more address space than that for itself.)
TEST_P(LargeFiles, SameMessageUnderAOneGibAddressSpaceLimit)
{
    if (sanitized)
        GTEST_SKIP() << "a sanitizer cannot run under an address-space limit";
    const LargeFile& f = GetParam();
    const fs::path path = dir_ / f.name;
    if (!writeLargeFile(f, path))
        GTEST_SKIP() << "no sparse files in " << dir_;
    const ProcessResult r =
        runProcess({"/bin/sh", "-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", CHECK_PROGRAM, path.string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(firstLine(r.err), refusal(path.string(), f.message)) << r.out;
}
#endif

INSTANTIATE_TEST_SUITE_P(Table, LargeFiles, testing::ValuesIn(largefiles::all()),
                         [](const testing::TestParamInfo<LargeFile>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

#ifndef _WIN32
// A FIFO, which opening would wait on for a writer, and a folder: refused
// at once as files that cannot be opened.
TEST(NotAFile, FifoAndFolderCannotBeOpened)
{
    const fs::path dir = scratchFolder("trulimek-fifo");
    const fs::path fifo = dir / "f.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir / "d.bmp";
    fs::create_directory(folder);
    for (const fs::path& p : {fifo, folder}) {
        const ProcessResult r = runProcess({CHECK_PROGRAM, p.string()});
        EXPECT_EQ(r.status, 2) << p << r.out;
        EXPECT_EQ(firstLine(r.err), refusal(p.string(), "Cannot open file " + p.string())) << r.out;
    }
    fs::remove_all(dir);
}
#endif

} // namespace
