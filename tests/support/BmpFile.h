#pragma once

#include "Picture.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The bytes of a plain bottom-up 24-bit BMP of a picture, for tests that need
// a maze on disk.
inline std::vector<std::uint8_t> bmp24Bytes(const Picture& picture)
{
    const std::uint32_t w = static_cast<std::uint32_t>(picture.width());
    const std::uint32_t h = static_cast<std::uint32_t>(picture.height());
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + stride * h;
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    u32(size);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(stride * h);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (std::uint32_t row = h; row-- > 0;) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const TColor c = picture.pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row));
            b.push_back(static_cast<std::uint8_t>(c >> 16));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
            b.push_back(static_cast<std::uint8_t>(c));
        }
        b.resize(b.size() + (stride - w * 3), 0);
    }
    return b;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A valid one-image icon: directory, entry, and a 1 x 1 32-bit DIB.
inline std::vector<std::uint8_t> tinyIconBytes()
{
    std::vector<std::uint8_t> b = {0, 0, 1, 0, 1, 0,                     // reserved, type icon, one image
                                   1, 1, 0, 0, 1, 0, 32, 0,              // 1 x 1, no palette, planes, bits
                                   48, 0, 0, 0, 22, 0, 0, 0,             // data size, data offset
                                   40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  // DIB header: 1 x (2 x 1)
                                   1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,  // planes, 32 bits, size
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0xFF, 0xFF, 0xFF, 0xFF,               // the pixel
                                   0, 0, 0, 0};                          // its AND mask row
    return b;
}
