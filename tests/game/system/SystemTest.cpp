#include "game/system/System.h"

#ifdef _WIN32
#include "game/system/WideText.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(InputFile, ReadsAtAnyOffsetAndNotPastTheEnd)
{
    const fs::path path = fs::temp_directory_path() / ("trulimek-platform-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(path, std::ios::binary) << "0123456789";
    auto file = sys::InputFile::open(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10u);

    struct Read {
        std::uint64_t offset;
        std::size_t length;
        bool whole;
        std::string bytes;
    };
    for (const Read& r : {Read{0, 4, true, "0123"}, Read{6, 4, true, "6789"}, Read{10, 0, true, ""},
                          Read{8, 4, false, ""}, Read{11, 1, false, ""}, Read{std::uint64_t{1} << 62, 1, false, ""}}) {
        std::array<std::uint8_t, 8> buffer{};
        const bool whole = file->readAt(r.offset, std::span(buffer).first(r.length));
        EXPECT_EQ(whole, r.whole) << r.offset;
        if (whole) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.length)), r.bytes);
        }
    }

    // The handle moves with the file; the moved-from one closes nothing.
    sys::InputFile moved = std::move(*file);
    file.reset();
    std::array<std::uint8_t, 2> two{};
    EXPECT_TRUE(moved.readAt(2, two));
    EXPECT_EQ(two[0], '2');
    fs::remove(path);
}

TEST(MemoryBlock, LargeBlocksAreHugePageAlignedAndEmptyOnesHoldNothing)
{
    EXPECT_EQ(sys::MemoryBlock::allocate(0).data(), nullptr);

    const sys::MemoryBlock small = sys::MemoryBlock::allocate(100);
    ASSERT_NE(small.data(), nullptr);
    EXPECT_EQ(small.size(), 100u);

    sys::MemoryBlock large = sys::MemoryBlock::allocate(std::size_t{8} << 20);
    ASSERT_NE(large.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % sys::MemoryBlock::hugePage, 0u);
    static_cast<std::uint8_t*>(large.data())[(std::size_t{8} << 20) - 1] = 1;

    sys::MemoryBlock taken = std::move(large);
    EXPECT_EQ(large.data(), nullptr);
    EXPECT_EQ(taken.size(), std::size_t{8} << 20);
}

#ifdef _WIN32

// Bytes that are not UTF-8 are refused, never read with U+FFFD in their
// place: either way round, a file name would become another one.
TEST(WideText, NamesConvertExactlyOrNotAtAll)
{
    const struct {
        const char* utf8;
        const wchar_t* wide; // null: refused
    } cases[] = {
        {"", L""},
        {"maze.bmp", L"maze.bmp"},
        {"bludi\xC5\xA1t\xC4\x9B.bmp", L"bludi\u0161t\u011B.bmp"}, // "bludiště.bmp"
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},                      // beyond the BMP: a surrogate pair
        {"bludi\x9At\xEC.bmp", nullptr},   // Windows-1250, as an old program writes it
        {"\x80", nullptr},                  // a stray continuation byte
        {"\xC5", nullptr},                  // a sequence cut short
        {"a\xC5.bmp", nullptr},             // the same inside a name
        {"\xC0\xAF", nullptr},              // "/" in an overlong form
        {"\xE0\x80\xAF", nullptr},          // "/" in a longer overlong form
        {"\xED\xA0\x80", nullptr},          // an encoded surrogate
        {"\xF4\x90\x80\x80", nullptr},      // past U+10FFFF
    };
    for (const auto& c : cases) {
        if (c.wide) {
            EXPECT_EQ(sys::toWide(c.utf8), c.wide) << c.utf8;
            EXPECT_EQ(sys::toUtf8(c.wide), c.utf8) << c.utf8;
        } else {
            EXPECT_THROW(sys::toWide(c.utf8), sys::InvalidText) << c.utf8;
        }
    }
    for (const std::wstring& unpaired : {std::wstring(L"\xD800"), std::wstring(L"a\xDC00.bmp"),
                                        std::wstring(L"\xDE00\xD83D")}) {
        EXPECT_THROW(sys::toUtf8(unpaired), sys::InvalidText);
    }
}

// What is only shown still reaches the screen, with U+FFFD for what does not
// convert.
TEST(WideText, ShownTextsNeverFail)
{
    EXPECT_EQ(sys::toWideForDisplay("Cannot open file bludi\x9At.bmp"), L"Cannot open file bludi\xFFFDt.bmp");
    EXPECT_EQ(sys::toWideForDisplay("CHYBA"), L"CHYBA");
    EXPECT_EQ(sys::toUtf8ForDisplay(L"a\xD800" L"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(sys::toUtf8ForDisplay(L"zed\u010F"), "zed\xC4\x8F");
}

// A name in another code page opens nothing, not even the file whose name its
// lossy reading would give.
TEST(InputFile, ANameThatIsNotUtf8OpensNoFile)
{
    const fs::path folder = fs::temp_directory_path() / ("trulimek-names-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path lossy = folder / L"bludi\xFFFDt\xFFFD.bmp";
    std::ofstream(lossy, std::ios::binary) << "BM";
    ASSERT_TRUE(sys::InputFile::open(sys::toUtf8(lossy.wstring())));

    const std::string cp1250 = sys::toUtf8(folder.wstring()) + "\\bludi\x9At\xEC.bmp";
    EXPECT_FALSE(sys::InputFile::open(cp1250));
    EXPECT_EQ(sys::absolutePath(cp1250), cp1250);
    fs::remove_all(folder);
}

#endif

} // namespace
