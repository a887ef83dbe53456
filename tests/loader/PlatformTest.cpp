/*
 * Checks that file reads are all-or-nothing at the end of the file, that large memory blocks are
 * aligned, and that moving either owner hands its resource over intact.
 */
#include "platform/Platform.h"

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
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(path, std::ios::binary) << "0123456789";
    auto file = platform::InputFile::open(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10u);

    struct Read {
        std::uint64_t offset;
        std::size_t length;
        bool whole;
        std::string bytes;
    };
    // With 10 bytes in the file, 6 + 4 just fits and an empty read at 10 succeeds, but 8 + 4 = 12
    // fails as a whole although two bytes remain.
    for (const Read& r : {Read{0, 4, true, "0123"}, Read{6, 4, true, "6789"}, Read{10, 0, true, ""},
                          Read{8, 4, false, ""}, Read{11, 1, false, ""}, Read{std::uint64_t{1} << 62, 1, false, ""}}) {
        // No length in the table may exceed these 8 bytes, or first() has undefined behaviour.
        std::array<std::uint8_t, 8> buffer{};
        const bool whole = file->readAt(r.offset, std::span(buffer).first(r.length));
        EXPECT_EQ(whole, r.whole) << r.offset;
        if (whole) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.length)), r.bytes);
        }
    }

    // The handle moves with the file; the moved-from one closes nothing.
    platform::InputFile moved = std::move(*file);
    // Destroys the moved-from object first, so the next read fails if that closed the shared
    // handle.
    file.reset();
    std::array<std::uint8_t, 2> two{};
    EXPECT_TRUE(moved.readAt(2, two));
    EXPECT_EQ(two[0], '2');
    fs::remove(path);
}

TEST(MemoryBlock, LargeBlocksAreHugePageAlignedAndEmptyOnesHoldNothing)
{
    EXPECT_EQ(platform::MemoryBlock::allocate(0).data(), nullptr);

    const platform::MemoryBlock small = platform::MemoryBlock::allocate(100);
    ASSERT_NE(small.data(), nullptr);
    EXPECT_EQ(small.size(), 100u);

    platform::MemoryBlock large = platform::MemoryBlock::allocate(std::size_t{8} << 20);
    ASSERT_NE(large.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % platform::MemoryBlock::hugePage, 0u);
    // Touches the last byte, index 8388607, to show the block is writable to its end.
    static_cast<std::uint8_t*>(large.data())[(std::size_t{8} << 20) - 1] = 1;

    platform::MemoryBlock taken = std::move(large);
    EXPECT_EQ(large.data(), nullptr);
    EXPECT_EQ(taken.size(), std::size_t{8} << 20);
}

} // namespace
