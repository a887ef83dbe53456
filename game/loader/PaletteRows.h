#pragma once

// Palette lookups shared by uncompressed rows and RLE runs. A picture's
// pages are fresh, so the cost that counts is the stores: these write two or
// more pixels at a time, and packed indices look up a whole byte's pixels at
// once.

#include "BmpStages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bmp {

// For indices of 1, 2 or 4 bits: each byte's pixels, leftmost first, so that
// a byte is one lookup and one copy of 8 / bits colours.
template <int bits>
class PackedTable {
public:
    static constexpr int perByte = 8 / bits;

    explicit PackedTable(const Palette& palette)
    {
        constexpr unsigned mask = (1u << bits) - 1;
        for (unsigned byte = 0; byte < 256; ++byte)
            for (int i = 0; i < perByte; ++i)
                colours_[byte * perByte + i] = palette[(byte >> (8 - bits * (i + 1))) & mask];
    }

    // The pixels of `bytes` whole bytes.
    void row(const std::uint8_t* src, std::uint32_t* dst, std::size_t bytes) const
    {
        for (std::size_t b = 0; b < bytes; ++b, dst += perByte)
            std::memcpy(dst, &colours_[std::size_t{src[b]} * perByte], sizeof(std::uint32_t) * perByte);
    }

    // The pixels of one byte, for 4-bit indices as one word: the first in
    // its low half.
    std::uint64_t pair(std::uint8_t byte) const
        requires(perByte == 2)
    {
        std::uint64_t both;
        std::memcpy(&both, &colours_[std::size_t{byte} * 2], 8);
        return both;
    }

    // The first `count` pixels of one byte, for a row's last byte.
    void part(std::uint8_t byte, std::uint32_t* dst, std::size_t count) const
    {
        std::memcpy(dst, &colours_[std::size_t{byte} * perByte], sizeof(std::uint32_t) * count);
    }

private:
    alignas(64) std::uint32_t colours_[256 * perByte];
};

// 8-bit indices, four pixels a step: one load of the indices, two 8-byte
// stores. Long enough that it runs as fast wherever the linker puts it.
inline void paletteRow8(const std::uint8_t* src, std::uint32_t* dst, std::size_t width, const Palette& palette)
{
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, src + x, 4);
        const std::uint64_t a = palette[four & 0xFF] | std::uint64_t{palette[four >> 8 & 0xFF]} << 32;
        const std::uint64_t b = palette[four >> 16 & 0xFF] | std::uint64_t{palette[four >> 24]} << 32;
        std::memcpy(dst + x, &a, 8);
        std::memcpy(dst + x + 2, &b, 8);
    }
    for (; x < width; ++x)
        dst[x] = palette[src[x]];
}

// n pixels alternating first, second, first...: an RLE run, RLE8's with both
// the same. Four pixels a store.
inline void alternate(std::uint32_t* dst, std::size_t n, std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t quad[4] = {first, second, first, second};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        std::memcpy(dst + i, quad, sizeof quad);
    for (; i < n; ++i)
        dst[i] = quad[i & 1];
}

} // namespace bmp
