#pragma once

// 24- and 32-bit rows four pixels at a time with one byte shuffle, where the
// build and the processor have one: B, G, R (and X) to R, G, B, 0xFF, or for
// 32-bit bitfields of whole bytes, those bytes to R, G, B, 0xFF. Each step
// loads 16 bytes, of which a 24-bit row uses 12, so it stops while they are
// still inside the row; the caller does the rest of the row one pixel at a
// time. 16-bit rows of 5-5-5 and 5-6-5 pixels go eight pixels at a time
// where the build has SSE2.

#include "BmpStages.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace bmp {

// Which byte of a 32-bit pixel holds red, green and blue.
struct ChannelBytes {
    int red = 2;
    int green = 1;
    int blue = 0;
};

// Widens a 5- or 6-bit channel to 8 bits in 16-bit arithmetic: the same
// values as v * 255 / max rounded to the nearest (checked where the row
// decoder defines that rule).
constexpr std::uint32_t widen5(std::uint32_t v) { return (v * 527 + 23) >> 6; }
constexpr std::uint32_t widen6(std::uint32_t v) { return (v * 259 + 33) >> 6; }

#if defined(__x86_64__) || defined(__i386__)

// SSSE3, on processors that have it: asked once.
class RowShuffle {
public:
    // The start of a row of `width` pixels; returns how many pixels it did.
    template <std::size_t bytesPerPixel>
    std::size_t bgrRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t width) const
    {
        return ssse3_ ? bgrRowSsse3<bytesPerPixel>(src, dst, width) : 0;
    }

    // The start of a row of 32-bit pixels whose channels are whole bytes.
    std::size_t channelBytesRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t width, ChannelBytes c) const
    {
        return ssse3_ ? channelBytesRowSsse3(src, dst, width, c) : 0;
    }

#if defined(__SSE2__)
    // The start of a row of 16-bit pixels: blue in the low 5 bits, green in
    // the next 5 or 6, red in the 5 above.
    template <int greenBits>
    std::size_t fields16Row(const std::uint8_t* src, std::uint32_t* dst, std::size_t width) const
    {
        const __m128i low5 = _mm_set1_epi16(0x1F);
        const __m128i greenMask = _mm_set1_epi16((1 << greenBits) - 1);
        const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
            const __m128i b = widen<5>(_mm_and_si128(v, low5));
            const __m128i g = widen<greenBits>(_mm_and_si128(_mm_srli_epi16(v, 5), greenMask));
            const __m128i r = widen<5>(_mm_and_si128(_mm_srli_epi16(v, 5 + greenBits), low5));
            // Each 16-bit lane R | G << 8 beside B | 0xFF << 8 makes a word R, G, B, 0xFF.
            const __m128i rg = _mm_or_si128(r, _mm_slli_epi16(g, 8));
            const __m128i ba = _mm_or_si128(b, alpha);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(rg, ba));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(rg, ba));
        }
        return x;
    }
#else
    template <int greenBits>
    std::size_t fields16Row(const std::uint8_t*, std::uint32_t*, std::size_t) const
    {
        return 0;
    }
#endif

private:
    bool ssse3_ = hasSsse3();

    static bool hasSsse3()
    {
        static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
        return has;
    }

    template <std::size_t bytesPerPixel>
    __attribute__((target("ssse3"))) static std::size_t bgrRowSsse3(const std::uint8_t* src, std::uint32_t* dst,
                                                                     std::size_t width)
    {
        static_assert(bytesPerPixel == 3 || bytesPerPixel == 4);
        constexpr char p = bytesPerPixel;
        const __m128i order = _mm_setr_epi8(2, 1, 0, -1, p + 2, p + 1, p, -1, 2 * p + 2, 2 * p + 1, 2 * p, -1,
                                            3 * p + 2, 3 * p + 1, 3 * p, -1);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
        std::size_t x = 0;
        for (; bytesPerPixel * x + 16 <= bytesPerPixel * width; x += 4) {
            const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + bytesPerPixel * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(bgr, order), alpha));
        }
        return x;
    }

    __attribute__((target("ssse3"))) static std::size_t channelBytesRowSsse3(const std::uint8_t* src, std::uint32_t* dst,
                                                                            std::size_t width, ChannelBytes c)
    {
        const auto at = [](int pixel, int channel) { return static_cast<char>(4 * pixel + channel); };
        const __m128i order = _mm_setr_epi8(at(0, c.red), at(0, c.green), at(0, c.blue), -1, at(1, c.red),
                                            at(1, c.green), at(1, c.blue), -1, at(2, c.red), at(2, c.green),
                                            at(2, c.blue), -1, at(3, c.red), at(3, c.green), at(3, c.blue), -1);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
        std::size_t x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(bytes, order), alpha));
        }
        return x;
    }

#if defined(__SSE2__)
    template <int bits>
    static __m128i widen(__m128i v)
    {
        static_assert(bits == 5 || bits == 6);
        const __m128i times = _mm_set1_epi16(bits == 5 ? 527 : 259);
        const __m128i plus = _mm_set1_epi16(bits == 5 ? 23 : 33);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, times), plus), 6);
    }
#endif
};

#elif defined(__wasm_simd128__)

// WebAssembly's SIMD, which a module built with it always has; a swizzle
// index of 16 or more gives a zero byte.
class RowShuffle {
public:
    template <std::size_t bytesPerPixel>
    std::size_t bgrRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t width) const
    {
        static_assert(bytesPerPixel == 3 || bytesPerPixel == 4);
        constexpr std::uint8_t p = bytesPerPixel;
        const v128_t order = wasm_u8x16_make(2, 1, 0, 0xFF, p + 2, p + 1, p, 0xFF, 2 * p + 2, 2 * p + 1, 2 * p, 0xFF,
                                             3 * p + 2, 3 * p + 1, 3 * p, 0xFF);
        const v128_t alpha = wasm_u32x4_splat(opaque);
        std::size_t x = 0;
        for (; bytesPerPixel * x + 16 <= bytesPerPixel * width; x += 4) {
            const v128_t bgr = wasm_v128_load(src + bytesPerPixel * x);
            wasm_v128_store(dst + x, wasm_v128_or(wasm_i8x16_swizzle(bgr, order), alpha));
        }
        return x;
    }

    std::size_t channelBytesRow(const std::uint8_t*, std::uint32_t*, std::size_t, ChannelBytes) const { return 0; }

    template <int greenBits>
    std::size_t fields16Row(const std::uint8_t*, std::uint32_t*, std::size_t) const
    {
        return 0;
    }
};

#else

// No shuffle: every pixel goes the one-at-a-time way.
class RowShuffle {
public:
    template <std::size_t bytesPerPixel>
    std::size_t bgrRow(const std::uint8_t*, std::uint32_t*, std::size_t) const
    {
        return 0;
    }

    std::size_t channelBytesRow(const std::uint8_t*, std::uint32_t*, std::size_t, ChannelBytes) const { return 0; }

    template <int greenBits>
    std::size_t fields16Row(const std::uint8_t*, std::uint32_t*, std::size_t) const
    {
        return 0;
    }
};

#endif

} // namespace bmp
