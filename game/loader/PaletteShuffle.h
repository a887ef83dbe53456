#pragma once

// Palette lookups sixteen pixels at a time, where the processor has SSSE3:
// the first 16 palette colours are held as four byte planes, and one byte
// shuffle per plane looks up sixteen indices at once. Every 4-bit index is
// below 16; an 8-bit one usually is, since a maze has few colours, and a
// step with a larger index goes through the whole table, still four pixels
// a store (RLE8's runs go the caller's way then). Each
// function returns how far it got; the caller does the rest.

#include "BmpStages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace bmp {

// How much of a stretch of RLE codes a lookup did.
struct RunsDone {
    std::size_t codeBytes = 0;
    std::size_t pixels = 0;
};

#if defined(__x86_64__) || defined(__i386__)

class PaletteShuffle {
public:
    explicit PaletteShuffle(const Palette& palette)
    {
        for (std::size_t plane = 0; plane < 4; ++plane)
            for (std::size_t i = 0; i < 16; ++i)
                planes_[plane][i] = static_cast<std::uint8_t>(palette[i] >> (8 * plane));
    }

    // The start of a row of 8-bit indices.
    std::size_t row8(const std::uint8_t* src, std::uint32_t* dst, std::size_t width, const Palette& palette) const
    {
        return ssse3_ ? row8Ssse3(src, dst, width, palette) : 0;
    }

    // The start of a row of 4-bit indices, sixteen pixels (eight bytes) a step.
    std::size_t row4(const std::uint8_t* src, std::uint32_t* dst, std::size_t width) const
    {
        return ssse3_ ? row4Ssse3(src, dst, width) : 0;
    }

    // RLE codes from `code` on while each is a run of `length` pixels (one
    // or two) and the row has room for `room` pixels.
    RunsDone shortRuns(const std::uint8_t* code, std::size_t codeBytes, std::uint32_t* dst, std::size_t room,
                       bool rle4, unsigned length) const
    {
        if (!ssse3_)
            return {};
        if (length == 1)
            return rle4 ? runs<true, 1>(code, codeBytes, dst, room) : runs<false, 1>(code, codeBytes, dst, room);
        return rle4 ? runs<true, 2>(code, codeBytes, dst, room) : runs<false, 2>(code, codeBytes, dst, room);
    }

private:
    alignas(16) std::uint8_t planes_[4][16];
    bool ssse3_ = hasSsse3();

    static bool hasSsse3()
    {
        static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
        return has;
    }

    // Sixteen indices, each below 16, to sixteen colours.
    __attribute__((target("ssse3"))) void lookup(__m128i indices, std::uint32_t* dst) const
    {
        const auto* planes = reinterpret_cast<const __m128i*>(planes_);
        const __m128i b0 = _mm_shuffle_epi8(_mm_load_si128(planes), indices);
        const __m128i b1 = _mm_shuffle_epi8(_mm_load_si128(planes + 1), indices);
        const __m128i b2 = _mm_shuffle_epi8(_mm_load_si128(planes + 2), indices);
        const __m128i b3 = _mm_shuffle_epi8(_mm_load_si128(planes + 3), indices);
        const __m128i low01 = _mm_unpacklo_epi8(b0, b1);
        const __m128i high01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i low23 = _mm_unpacklo_epi8(b2, b3);
        const __m128i high23 = _mm_unpackhi_epi8(b2, b3);
        auto* out = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low01, low23));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low01, low23));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high01, high23));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high01, high23));
    }

    static bool allBelow16(__m128i indices)
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(indices, _mm_set1_epi8(static_cast<char>(0xF0))),
                                                _mm_setzero_si128()))
               == 0xFFFF;
    }

    // Whether the eight 16-bit codes in v all have `count` in their low byte.
    static bool allCounts(__m128i v, short count)
    {
        const __m128i counts = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(counts, _mm_set1_epi16(count))) == 0xFFFF;
    }

    static __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

    // Sixteen 8-bit indices of any value, four colours a store.
    static void throughTable(const std::uint8_t* src, std::uint32_t* dst, const Palette& palette)
    {
        const auto colour = [&palette](std::uint32_t index) { return _mm_cvtsi32_si128(static_cast<int>(palette[index])); };
        for (std::size_t i = 0; i < 16; i += 4) {
            std::uint32_t four;
            std::memcpy(&four, src + i, 4);
            const __m128i low = _mm_unpacklo_epi32(colour(four & 0xFF), colour(four >> 8 & 0xFF));
            const __m128i high = _mm_unpacklo_epi32(colour(four >> 16 & 0xFF), colour(four >> 24));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi64(low, high));
        }
    }

    __attribute__((target("ssse3"))) std::size_t row8Ssse3(const std::uint8_t* src, std::uint32_t* dst,
                                                          std::size_t width, const Palette& palette) const
    {
        std::size_t x = 0;
        for (; x + 16 <= width; x += 16) {
            const __m128i indices = load(src + x);
            if (allBelow16(indices)) {
                lookup(indices, dst + x);
                continue;
            }
            throughTable(src + x, dst + x, palette);
        }
        return x;
    }

    __attribute__((target("ssse3"))) std::size_t row4Ssse3(const std::uint8_t* src, std::uint32_t* dst,
                                                          std::size_t width) const
    {
        const __m128i low4 = _mm_set1_epi8(0x0F);
        std::size_t x = 0;
        for (; x + 16 <= width; x += 16) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x / 2));
            // The leftmost pixel of a byte is its high half.
            const __m128i left = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4);
            lookup(_mm_unpacklo_epi8(left, _mm_and_si128(bytes, low4)), dst + x);
        }
        return x;
    }

    // The colour indices of sixteen pixels' worth of RLE codes, each a run
    // of `length` pixels; false where a code is not. RLE8's index is a
    // code's second byte, RLE4's that byte's high half, then its low half.
    template <bool rle4, unsigned length>
    static bool runIndices(const std::uint8_t* code, __m128i& indices)
    {
        if constexpr (length == 1) {
            const __m128i a = load(code);
            const __m128i b = load(code + 16);
            if (!allCounts(a, 1) || !allCounts(b, 1))
                return false;
            constexpr int shift = rle4 ? 12 : 8;
            indices = _mm_packus_epi16(_mm_srli_epi16(a, shift), _mm_srli_epi16(b, shift));
        } else {
            const __m128i v = load(code);
            if (!allCounts(v, 2))
                return false;
            if constexpr (rle4) {
                indices = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_and_si128(v, _mm_set1_epi16(0x0F00)));
            } else {
                const __m128i value = _mm_srli_epi16(v, 8);
                indices = _mm_or_si128(value, _mm_slli_epi16(value, 8));
            }
        }
        return rle4 || allBelow16(indices);
    }

    // Sixteen pixels a step: 32 bytes of one-pixel runs or 16 of two-pixel ones.
    template <bool rle4, unsigned length>
    __attribute__((target("ssse3"))) RunsDone runs(const std::uint8_t* code, std::size_t codeBytes,
                                                   std::uint32_t* dst, std::size_t room) const
    {
        constexpr std::size_t step = 32 / length;
        RunsDone done;
        __m128i indices;
        for (; done.codeBytes + step <= codeBytes && done.pixels + 16 <= room
               && runIndices<rle4, length>(code + done.codeBytes, indices);
             done.codeBytes += step, done.pixels += 16)
            lookup(indices, dst + done.pixels);
        return done;
    }
};

#else

// No byte shuffle: every pixel goes through the table.
class PaletteShuffle {
public:
    explicit PaletteShuffle(const Palette&) {}

    std::size_t row8(const std::uint8_t*, std::uint32_t*, std::size_t, const Palette&) const { return 0; }
    std::size_t row4(const std::uint8_t*, std::uint32_t*, std::size_t) const { return 0; }
    RunsDone shortRuns(const std::uint8_t*, std::size_t, std::uint32_t*, std::size_t, bool, unsigned) const
    {
        return {};
    }
};

#endif

} // namespace bmp
