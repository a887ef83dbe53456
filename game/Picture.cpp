/*
 * Builds bitmaps, icons and metafiles, copies them, and reads or writes single pixels. Filled
 * bitmaps and bitmap clones both start in uninitializedBitmap, which checks the size before asking
 * for memory, and then write every pixel themselves. Icons and metafiles get no pixel buffer, so
 * pixel access passes requireBitmap before it touches one.
 */
#include "Picture.h"

#include "Errors.h"

#include <algorithm>

Picture Picture::uninitializedBitmap(std::int32_t width, std::int32_t height)
{
    // Must precede the casts to size_t below: a negative side would turn into a huge count. Within
    // the bounds a picture has at most 2^28 pixels, or 2^30 bytes.
    if (!fits(width, height))
        throw EWin32Error(std::string(messages::outOfMemory));
    Picture p;
    p.width_ = width;
    p.height_ = height;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // An empty bitmap keeps its null buffer, so the null test below can only mean a failed
    // allocation.
    if (count == 0)
        return p;
    // Left uninitialised on purpose: a decoder writes every pixel once, and
    // zeroing first would touch a large picture twice. A large picture's
    // pages are touched once each as it is decoded: with small pages the
    // faults alone would cost several times the decoding.
    p.pixels_ = sys::MemoryBlock::allocate(count * sizeof(std::uint32_t));
    if (!p.pixels_.data())
        throw EWin32Error(std::string(messages::outOfMemory));
    return p;
}

Picture Picture::bitmap(std::int32_t width, std::int32_t height, TColor fill)
{
    Picture p = uninitializedBitmap(width, height);
    std::fill_n(p.bits(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                toStored(fill));
    return p;
}

Picture Picture::icon(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> fileBytes)
{
    Picture p;
    p.kind_ = Kind::Icon;
    p.width_ = width;
    p.height_ = height;
    p.fileBytes_ = std::move(fileBytes);
    return p;
}

Picture Picture::metafile(std::int32_t width, std::int32_t height)
{
    Picture p = icon(width, height, {});
    p.kind_ = Kind::Metafile;
    return p;
}

Picture Picture::clone() const
{
    if (!isBitmap()) {
        // icon() copies the size and bytes but marks the result as an icon, so the kind is set
        // again for a metafile.
        Picture p = icon(width_, height_, fileBytes_);
        p.kind_ = kind_;
        return p;
    }
    Picture p = uninitializedBitmap(width_, height_);
    std::copy_n(bits(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                p.bits());
    return p;
}

void Picture::requireBitmap() const
{
    if (!isBitmap())
        throw EInvalidOperation(std::string(messages::notABitmap));
}

TColor Picture::pixel(std::int32_t x, std::int32_t y) const
{
    requireBitmap();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return clInvalid;
    // Rows lie end to end: in a picture 5 wide, pixel (2, 3) is word 3 * 5 + 2 = 17. An x of 5
    // would land in the next row, hence the check on each side above.
    return fromStored(bits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)
                              + static_cast<std::size_t>(x)]);
}

void Picture::setPixel(std::int32_t x, std::int32_t y, TColor color)
{
    requireBitmap();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    bits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        toStored(color);
}
