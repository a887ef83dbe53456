#include "Picture.h"

#include "Errors.h"

#include <algorithm>
#include <new>

namespace {

std::unique_ptr<std::uint32_t[]> allocatePixels(std::int32_t width, std::int32_t height)
{
    if (width < 0 || height < 0 || width > Picture::maxSide || height > Picture::maxSide
        || std::int64_t{width} * height > Picture::maxPixels)
        throw EWin32Error(std::string(messages::outOfMemory));
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count == 0)
        return nullptr;
    // Default-initialised on purpose: a decoder writes every pixel once, and
    // zeroing first would touch a large picture twice.
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
    if (!pixels)
        throw EWin32Error(std::string(messages::outOfMemory));
    return pixels;
}

} // namespace

Picture Picture::uninitializedBitmap(std::int32_t width, std::int32_t height)
{
    Picture p;
    p.pixels_ = allocatePixels(width, height);
    p.width_ = width;
    p.height_ = height;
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
