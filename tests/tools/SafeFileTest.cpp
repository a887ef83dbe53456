#include "Process.h"
#include "SafeFile.h"

#ifdef _WIN32
#include "game/platform/WideText.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string utf8Name(const fs::path& path)
{
#ifdef _WIN32
    return platform::toUtf8(path.wstring());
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
    tools::writeFileSafely(fileName, [&](const tools::ByteSink& put) {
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
                                        [](const tools::ByteSink& put) {
                                            put(reinterpret_cast<const std::uint8_t*>("half"), 4);
                                            throw std::runtime_error("the picture failed");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(readFile(target), "new contents");
    EXPECT_EQ(contents(folder), std::vector<fs::path>{"route.bmp"});
    fs::remove_all(folder);
}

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
