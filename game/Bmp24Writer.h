#pragma once

#include "Picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes a bitmap as the plainest BMP there is: a 40-byte info header, 24
// bits per pixel, rows bottom-up, each padded to whole 32-bit words. The game
// never writes a file; this is for the tools and the tests. The picture's
// own bounds keep every size here far below 4 GiB.
//
// `put(const std::uint8_t* bytes, std::size_t count)` receives the file in
// pieces (the headers, then one row at a time), so a large picture needs no
// second copy in memory.
template <typename Put>
void encodeBmp24(const Picture& picture, Put&& put)
{
    const std::uint32_t width = std::uint32_t(picture.width());
    const std::uint32_t height = std::uint32_t(picture.height());
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * height;
    constexpr std::uint32_t headerBytes = 14 + 40;

    std::array<std::uint8_t, headerBytes> header{};
    std::size_t at = 0;
    const auto u16 = [&](std::uint32_t v) {
        header[at++] = std::uint8_t(v);
        header[at++] = std::uint8_t(v >> 8);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    header[at++] = 'B';
    header[at++] = 'M';
    u32(headerBytes + imageBytes);
    u32(0);
    u32(headerBytes);
    u32(40);
    u32(width);
    u32(height);
    u16(1);
    u16(24);
    u32(0); // no compression
    u32(imageBytes);
    u32(2835); // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    put(header.data(), header.size());

    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::uint32_t y = height; y-- > 0;) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const TColor c = picture.pixel(std::int32_t(x), std::int32_t(y));
            row[3 * x] = blue(c);
            row[3 * x + 1] = green(c);
            row[3 * x + 2] = red(c);
        }
        put(row.data(), row.size());
    }
}

// The whole file in memory, for tests and small pictures.
inline std::vector<std::uint8_t> bmp24Bytes(const Picture& picture)
{
    std::vector<std::uint8_t> bytes;
    encodeBmp24(picture, [&](const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); });
    return bytes;
}
