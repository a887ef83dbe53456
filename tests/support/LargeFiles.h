#pragma once

// Picture files of 3 and 4 GiB that are almost all hole: a valid header at
// the start, an image at the end where one is wanted. Made sparse, so they
// take a few kilobytes of disk; a folder that cannot hold them sparse skips.

#include "PictureFiles.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

struct LargeFile {
    const char* name; // the file's name, its extension choosing the reader
    std::uint64_t size;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pieces; // bytes at offsets
    const char* message; // what the game says on opening it
};

namespace largefiles {

inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The blue 16 x 16 icon's DIB, which the window can draw.
inline std::vector<std::uint8_t> blueImage()
{
    const auto icon = blueIconBytes();
    return {icon.begin() + 22, icon.end()};
}

// An icon directory of images at the given offsets, each of `sizes` bytes.
inline std::vector<std::uint8_t> iconDirectory(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& images)
{
    std::vector<std::uint8_t> d = {0, 0, 1, 0, std::uint8_t(images.size()), 0};
    for (const auto& [offset, size] : images) {
        const std::size_t at = d.size();
        d.insert(d.end(), {16, 16, 0, 0, 1, 0, 32, 0});
        d.resize(at + 16);
        put32(d, at + 8, size);
        put32(d, at + 12, std::uint32_t(offset));
    }
    return d;
}

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// A valid icon whose second image is the file's last bytes.
inline LargeFile iconWithLastImageAtEnd(const char* name, std::uint64_t size)
{
    const auto image = blueImage();
    const std::uint64_t last = size - image.size();
    return {name, size, {{0, iconDirectory({{38, std::uint32_t(image.size())}, {last, std::uint32_t(image.size())}})},
                         {38, image}, {last, image}},
            "Can only modify an image if it contains a bitmap"};
}

inline std::vector<LargeFile> all()
{
    const auto image = blueImage();
    auto os2 = image;
    put32(os2, 0, 12); // an OS/2 header is no icon image
    auto emf = std::vector<std::uint8_t>(88, 0);
    put32(emf, 0, 1);
    put32(emf, 4, 88);
    put32(emf, 24 + 8, 2540); // frame right: one inch
    put32(emf, 24 + 12, 2540); // frame bottom
    put32(emf, 40, 0x464D4520);
    const std::uint64_t last4 = 4 * GiB - image.size();
    return {
        iconWithLastImageAtEnd("icon-3g.ico", 3 * GiB),
        iconWithLastImageAtEnd("icon-4g.ico", 4 * GiB),
        {"icon-4g-bad-first.ico", 4 * GiB,
         {{0, iconDirectory({{38, std::uint32_t(image.size())}, {last4, std::uint32_t(image.size())}})},
          {38, os2}, {last4, image}},
         "Icon image is not valid"},
        // Its first image, the one drawn, is the whole file: beyond what an
        // icon keeps.
        {"icon-3g-first-image.ico", 3 * GiB, {{0, iconDirectory({{22, std::uint32_t(3 * GiB - 22)}})}, {22, image}},
         "Icon image is not valid"},
        {"metafile-4g.emf", 4 * GiB, {{0, emf}}, "Can only modify an image if it contains a bitmap"},
        {"metafile-4g.wmf", 4 * GiB, {{0, placeableMetafileBytes(300, 150)}},
         "Can only modify an image if it contains a bitmap"},
    };
}

} // namespace largefiles

// Writes the file into `folder`; false when the file system does not keep
// it sparse (or cannot make it), after removing what it wrote.
inline bool writeLargeFile(const LargeFile& file, const std::filesystem::path& path)
{
    {
        std::ofstream out(path, std::ios::binary);
        for (const auto& [offset, bytes] : file.pieces) {
            out.seekp(std::streamoff(offset));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::resize_file(path, file.size, error);
    bool sparse = !error;
#ifndef _WIN32
    struct stat status {};
    sparse = sparse && ::stat(path.c_str(), &status) == 0 && std::uint64_t(status.st_blocks) * 512 < (64u << 20);
#endif
    if (!sparse)
        std::filesystem::remove(path, error);
    return sparse;
}
