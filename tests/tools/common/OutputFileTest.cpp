// What the generator and the checker's --route and --decoded make of the
// output they are given, when it is not a plain new name: a read-only file,
// symbolic links, a file size limit, a FIFO. Built natively and for Node
// (GENERATE_PROGRAM and CHECK_PROGRAM then wrappers that run the
// WebAssembly tools), so both must give the same answers; run as root and
// as a user who is not, so the answers may not depend on root's rights.

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The mask the tools run under, so the mode of a new file shows it was
// applied (and not 0000, nor 0644 whatever the mask).
constexpr mode_t testMask = 027;

// One way of writing the output: the generator, or the checker on a maze.
struct Writer {
    std::string name;
    std::function<std::vector<std::string>(const std::string& out, const std::string& maze)> argv;
};

const Writer writers[] = {
    {"generate", [](const std::string& out, const std::string&) -> std::vector<std::string> {
         return {GENERATE_PROGRAM, "--seed", "7", "--size", "64x48", out};
     }},
    {"route", [](const std::string& out, const std::string& maze) -> std::vector<std::string> {
         return {CHECK_PROGRAM, "--route", out, maze};
     }},
    {"decoded", [](const std::string& out, const std::string& maze) -> std::vector<std::string> {
         return {CHECK_PROGRAM, "--decoded", out, maze};
     }},
};

std::string program(const Writer& w)
{
    return w.name == "generate" ? "trulimek-generate" : "trulimek-check";
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

fs::perms mode(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::all;
}

struct Expected {
    int status = 0;
    int signal = 0;     // a signal may end the program instead (natively; Node may ignore it)
    const char* error = ""; // what standard error says after "PROGRAM: cannot write OUT: "
};

// One output: what is there before, how the tool is run, what it must say
// and what must be there after. `written` is what the tool writes to a new
// file of that name.
struct OutputCase {
    std::string name;
    std::function<void(const fs::path& dir)> prepare;
    std::vector<std::string> prefix; // run under this (a resource limit)
    Expected expected;
    std::function<void(const fs::path& dir, const std::string& written)> after;
};

const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;
const fs::perms newFile = fs::perms(0666 & ~testMask);

// An old file, "old", of that mode.
void oldFile(const fs::path& path, fs::perms perms)
{
    writeText(path, "old");
    fs::permissions(path, perms);
}

std::vector<OutputCase> outputCases()
{
    using After = std::function<void(const fs::path&, const std::string&)>;
    const auto keeps = [](std::string file, fs::perms perms) -> After {
        return [=](const fs::path& dir, const std::string&) {
            EXPECT_EQ(readFile(dir / file), "old");
            EXPECT_EQ(mode(dir / file), perms);
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "out.bmp")) || file == "out.bmp");
        };
    };
    const auto replaces = [](std::string file, fs::perms perms) -> After {
        return [=](const fs::path& dir, const std::string& written) {
            EXPECT_TRUE(readFile(dir / file) == written) << "not the bytes written";
            EXPECT_EQ(mode(dir / file), perms);
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "out.bmp")) || file == "out.bmp");
        };
    };
    const auto none = [](const fs::path&) {};
    return {
        {"a new file gets 0666 less the umask", none, {}, {}, replaces("out.bmp", newFile)},
        {"an old file is replaced and keeps its mode",
         [](const fs::path& dir) { oldFile(dir / "out.bmp", userOnly); }, {}, {}, replaces("out.bmp", userOnly)},
        {"a read-only file is kept, for root too", [](const fs::path& dir) { oldFile(dir / "out.bmp", readOnly); },
         {}, {2, 0, "the file is read-only (make it writable to replace it)"}, keeps("out.bmp", readOnly)},
        {"a link to a .bmp replaces that file and stays",
         [](const fs::path& dir) {
             oldFile(dir / "maze.bmp", userOnly);
             fs::create_symlink("maze.bmp", dir / "out.bmp");
         },
         {}, {}, replaces("maze.bmp", userOnly)},
        {"a link to a file of another name is not followed",
         [](const fs::path& dir) {
             oldFile(dir / "passwd", userOnly);
             fs::create_symlink("passwd", dir / "out.bmp");
         },
         {}, {2, 0, "it is a symbolic link to "}, keeps("passwd", userOnly)},
        {"nor a link to one through a .bmp link",
         [](const fs::path& dir) {
             oldFile(dir / "notes.txt", userOnly);
             fs::create_symlink("notes.txt", dir / "middle.bmp");
             fs::create_symlink("middle.bmp", dir / "out.bmp");
         },
         {}, {2, 0, "it is a symbolic link to "}, keeps("notes.txt", userOnly)},
        // The limit's signal ends the program unless it was ignored; either
        // way the old file stays and no part of the new one.
        {"past the file size limit the old file stays", [](const fs::path& dir) { oldFile(dir / "out.bmp", userOnly); },
         {"/usr/bin/prlimit", "--fsize=4096", "--"}, {2, SIGXFSZ}, keeps("out.bmp", userOnly)},
    };
}

class OutputFiles : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = scratchFolder("trulimek-output");
        maze_ = (dir_ / "maze.bmp").string();
        ASSERT_EQ(runProcess(writers[0].argv(maze_, "")).status, 0);
        previousMask_ = ::umask(testMask);
        // The size limit's signal as a shell leaves it, whatever the test
        // runner was started with.
        previousXfsz_ = std::signal(SIGXFSZ, SIG_DFL);
    }
    void TearDown() override
    {
        ::umask(previousMask_);
        std::signal(SIGXFSZ, previousXfsz_);
        fs::remove_all(dir_);
    }

    // What the writer puts in a new file, to compare outputs with.
    std::string written(const Writer& w)
    {
        const std::string out = (dir_ / "written.bmp").string();
        const ProcessResult r = runProcess(w.argv(out, maze_));
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string bytes = readFile(out);
        fs::remove(out);
        return bytes;
    }

    fs::path dir_;
    std::string maze_;
    mode_t previousMask_ = 0;
    void (*previousXfsz_)(int) = SIG_DFL;
};

TEST_F(OutputFiles, EachKindOfOutput)
{
    for (const Writer& w : writers) {
        const std::string bytes = written(w);
        for (const OutputCase& c : outputCases()) {
            SCOPED_TRACE(w.name + ": " + c.name);
            const fs::path folder = dir_ / "case";
            fs::remove_all(folder);
            fs::create_directory(folder);
            c.prepare(folder);
            const std::string out = (folder / "out.bmp").string();
            std::vector<std::string> argv = c.prefix;
            const std::vector<std::string> tool = w.argv(out, maze_);
            argv.insert(argv.end(), tool.begin(), tool.end());
            const ProcessResult r = runProcess(argv);
            if (c.expected.signal != 0 && r.signal != 0) {
                EXPECT_EQ(r.signal, c.expected.signal);
            } else {
                EXPECT_EQ(r.status, c.expected.status) << r.err;
            }
            if (*c.expected.error != '\0') {
                const std::string said = program(w) + ": cannot write " + out + ": " + c.expected.error;
                EXPECT_EQ(r.err.substr(0, said.size()), said) << r.err;
            }
            c.after(folder, bytes);
            // No part of a new file is left beside the old ones.
            for (const std::string& name : folderContents(folder))
                EXPECT_NE(name.front(), '.') << name;
        }
    }
}

// A FIFO is written to as it is, whole, and stays a FIFO.
TEST_F(OutputFiles, AFifoGetsTheWholeFile)
{
    const fs::path fifo = dir_ / "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string bytes = written(w);
        std::string read;
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                read.append(buffer, std::size_t(n));
            ::close(fd);
        });
        const ProcessResult r = runProcess(w.argv(fifo.string(), maze_));
        // A tool that never opened it would leave the reader waiting for a
        // writer: this one ends it, with nothing.
        const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0)
            ::close(release);
        reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(read == bytes) << read.size() << " bytes, not the " << bytes.size() << " written";
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

} // namespace
