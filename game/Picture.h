#pragma once

#include "Color.h"
#include "game/system/System.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The picture a maze is played on: a bitmap held in memory, an icon kept as
// its file's bytes for the window to draw, or a metafile, of which only the
// size is kept (no window draws one).
//
// A bitmap's pixels are stored top row first, one 32-bit word per pixel with
// the bytes R, G, B, 0xFF in memory order. That is TColor with an opaque
// fourth byte, and it is also a layout a window toolkit can draw straight
// from this buffer without a copy.
class Picture {
public:
    enum class Kind { Bitmap, Icon, Metafile };

    // The largest bitmap the game makes. Pointer positions are 16-bit, so a
    // side beyond 32767 could never be reached; the pixel cap keeps one
    // picture at 1 GiB.
    static constexpr std::int32_t maxSide = 32767;
    static constexpr std::int64_t maxPixels = std::int64_t{1} << 28;

    // Whether a picture of this size is within the bounds above: what every
    // reader checks a file's stated size against before it trusts it.
    static constexpr bool fits(std::int64_t width, std::int64_t height)
    {
        return width >= 0 && height >= 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
    }

    // An empty 0 x 0 bitmap.
    Picture() = default;

    // A bitmap of the given size with every pixel set to `fill`. Throws
    // EWin32Error when the size is beyond the bounds above or the memory
    // cannot be had.
    static Picture bitmap(std::int32_t width, std::int32_t height, TColor fill = clBlack);

    // The same, but the pixels are left for the caller to write, every one of
    // them, before any is read. For decoders that write each pixel once.
    static Picture uninitializedBitmap(std::int32_t width, std::int32_t height);

    static Picture icon(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> fileBytes);
    static Picture metafile(std::int32_t width, std::int32_t height);

    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture clone() const;

    Kind kind() const { return kind_; }
    bool isBitmap() const { return kind_ == Kind::Bitmap; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // The canvas's pixel read: clInvalid outside the bitmap. Throws
    // EInvalidOperation when the picture is an icon or a metafile.
    TColor pixel(std::int32_t x, std::int32_t y) const;

    // The canvas's pixel write: no effect outside the bitmap. Throws
    // EInvalidOperation when the picture is an icon or a metafile.
    void setPixel(std::int32_t x, std::int32_t y, TColor color);

    // Raw rows for decoders and for drawing; stride is width() words. Null
    // for an empty bitmap and for icons and metafiles.
    std::uint32_t* bits() { return static_cast<std::uint32_t*>(pixels_.data()); }
    const std::uint32_t* bits() const { return static_cast<const std::uint32_t*>(pixels_.data()); }

    // The file's bytes of an icon; empty for a bitmap and a metafile.
    const std::vector<std::uint8_t>& fileBytes() const { return fileBytes_; }

    static constexpr std::uint32_t toStored(TColor c) { return (c & 0xFFFFFF) | 0xFF000000u; }
    static constexpr TColor fromStored(std::uint32_t word) { return word & 0xFFFFFF; }

private:
    Kind kind_ = Kind::Bitmap;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    sys::MemoryBlock pixels_;
    std::vector<std::uint8_t> fileBytes_;

    void requireBitmap() const;
};

static_assert(std::endian::native == std::endian::little,
              "Picture stores pixels as R, G, B, A bytes read as little-endian words");
