#pragma once

// 24- and 32-bit rows four pixels at a time with one byte shuffle, where the
// build and the processor have one: B, G, R (and X) to R, G, B, 0xFF. Each
// step loads 16 bytes, of which a 24-bit row uses 12, so it stops while they
// are still inside the row; the caller does the rest of the row one pixel at
// a time.

#include "BmpStages.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace bmp {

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
};

#endif

} // namespace bmp
