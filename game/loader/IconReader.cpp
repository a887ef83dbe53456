#include "IconReader.h"

#include "ByteReader.h"
#include "Errors.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(std::string(messages::iconNotValid));
}

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// An image inside the icon: a DIB starting with a 40-byte info header, or a
// PNG, as recent icons hold their large images.
bool isIconImage(std::span<const std::uint8_t> data)
{
    if (data.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), data.begin()))
        return true;
    ByteReader in(data);
    return in.has(4) && in.u32() == 40;
}

} // namespace

Picture readIcon(ByteSource& source)
{
    // The icon's images are drawn by the window, so only the directory and
    // the start of each image are checked here. A file that ends before its
    // header, directory or images is cut short ("Stream read error"); one
    // whose content is wrong is not valid.
    ByteReader header(source.view(0, 6));
    const std::uint16_t reserved = header.u16();
    const std::uint16_t type = header.u16();
    const std::uint16_t count = header.u16();
    if (reserved != 0 || type != 1 || count == 0)
        notValid();

    // The icon is kept as far as its directory and images reach; whatever
    // follows the last image is never read.
    std::uint64_t end = 6 + std::uint64_t{count} * 16;
    {
        ByteReader directory(source.view(6, std::size_t{count} * 16));
        for (std::uint16_t i = 0; i < count; ++i) {
            directory.skip(8); // sizes, colour count, reserved, planes, bit count
            const std::uint32_t size = directory.u32();
            const std::uint32_t offset = directory.u32();
            end = std::max(end, std::uint64_t{offset} + size);
        }
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(end, source.size())));
    source.copy(0, bytes);

    ByteReader in(bytes);
    in.skip(6);
    std::int32_t width = 0;
    std::int32_t height = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t w = in.u8();
        const std::uint8_t h = in.u8();
        in.skip(6); // colour count, reserved, planes, bit count
        const std::uint32_t size = in.u32();
        const std::uint32_t offset = in.u32();
        if (std::uint64_t{offset} + size > bytes.size())
            throw EReadError(std::string(messages::streamRead));
        if (!isIconImage(std::span<const std::uint8_t>(bytes).subspan(offset, size)))
            notValid();
        if (i == 0) {
            // 0 stands for 256, the one size a byte cannot hold.
            width = w == 0 ? 256 : w;
            height = h == 0 ? 256 : h;
        }
    }
    // A directory byte sizes an icon at 256 a side at most, well within
    // what a window and a bitmap allow.
    static_assert(Picture::fits(256, 256));
    return Picture::icon(width, height, std::move(bytes));
}

std::span<const std::uint8_t> firstIconImage(std::span<const std::uint8_t> iconFile)
{
    ByteReader in(iconFile);
    if (!in.has(6 + 16))
        return {};
    in.skip(6 + 8); // the header; the first entry's sizes, colours, planes, bits
    const std::uint32_t size = in.u32();
    const std::uint32_t offset = in.u32();
    if (offset > iconFile.size() || size > iconFile.size() - offset)
        return {};
    return iconFile.subspan(offset, size);
}
