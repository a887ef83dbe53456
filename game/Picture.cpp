#include "Picture.h"

#include "Errors.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace {

// A large picture asks for transparent huge pages: a new picture's pages are
// touched once each as it is decoded, and with 4 KiB pages the faults alone
// cost several times the decoding (about 50 ms for a 4096 x 4096 picture).
constexpr std::size_t hugePage = std::size_t{2} << 20;

bool wantsHugePages(std::size_t bytes) { return bytes >= 2 * hugePage; }

} // namespace

void Picture::FreePixels::operator()(std::uint32_t* p) const noexcept
{
    if (hugePages)
        ::operator delete[](p, std::align_val_t{hugePage});
    else
        ::operator delete[](p);
}

Picture Picture::uninitializedBitmap(std::int32_t width, std::int32_t height)
{
    if (width < 0 || height < 0 || width > maxSide || height > maxSide
        || std::int64_t{width} * height > maxPixels)
        throw EWin32Error(std::string(messages::outOfMemory));
    Picture p;
    p.width_ = width;
    p.height_ = height;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count == 0)
        return p;
    // Left uninitialised on purpose: a decoder writes every pixel once, and
    // zeroing first would touch a large picture twice.
    const std::size_t bytes = count * sizeof(std::uint32_t);
    const bool huge = wantsHugePages(bytes);
    void* pixels = huge ? ::operator new[](bytes, std::align_val_t{hugePage}, std::nothrow)
                        : ::operator new[](bytes, std::nothrow);
    if (!pixels)
        throw EWin32Error(std::string(messages::outOfMemory));
#ifdef MADV_HUGEPAGE
    if (huge) // only advice: without it the pages are small
        ::madvise(pixels, bytes / hugePage * hugePage, MADV_HUGEPAGE);
#endif
    p.pixels_ = std::unique_ptr<std::uint32_t[], FreePixels>(static_cast<std::uint32_t*>(pixels), FreePixels{huge});
    return p;
}

Picture Picture::bitmap(std::int32_t width, std::int32_t height, TColor fill)
{
    Picture p = uninitializedBitmap(width, height);
    std::fill_n(p.pixels_.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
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

Picture Picture::metafile(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> fileBytes)
{
    Picture p = icon(width, height, std::move(fileBytes));
    p.kind_ = Kind::Metafile;
    return p;
}

Picture Picture::clone() const
{
    if (!isBitmap()) {
        Picture p = icon(width_, height_, fileBytes_);
        p.kind_ = kind_;
        return p;
    }
    Picture p = uninitializedBitmap(width_, height_);
    std::copy_n(pixels_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                p.pixels_.get());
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
    return fromStored(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)
                              + static_cast<std::size_t>(x)]);
}

void Picture::setPixel(std::int32_t x, std::int32_t y, TColor color)
{
    requireBitmap();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        toStored(color);
}
