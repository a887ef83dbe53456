#include "IconReader.h"

#include "ByteReader.h"
#include "game/Errors.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(std::string(messages::iconNotValid));
}

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr std::size_t headerSize = 6;
constexpr std::size_t entrySize = 16;

// The start of an image inside the icon: a DIB starting with a 40-byte info
// header, or a PNG, as recent icons hold their large images. The first
// eight bytes tell (or fewer, when the image is shorter).
bool isIconImage(std::span<const std::uint8_t> start)
{
    if (start.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), start.begin()))
        return true;
    ByteReader in(start);
    return in.has(4) && in.u32() == 40;
}

// An entry's image size and offset, after its sizes, colours, planes and bits.
struct EntryPlace {
    std::uint32_t size;
    std::uint32_t offset;
};

EntryPlace placeOf(std::span<const std::uint8_t> entry)
{
    ByteReader in(entry);
    in.skip(8);
    const std::uint32_t size = in.u32();
    return {size, in.u32()};
}

void put32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

Picture readIcon(ByteSource& source)
{
    // The icon's images are drawn by the window, so only the directory and
    // the start of each image are checked here, entry by entry, and only the
    // first image is kept. A file that ends before its header, directory or
    // an image is cut short ("Stream read error"); one whose content is
    // wrong is not valid. Images may lie in any order, overlap or leave gaps.
    ByteReader header(source.view(0, headerSize));
    const std::uint16_t reserved = header.u16();
    const std::uint16_t type = header.u16();
    const std::uint16_t count = header.u16();
    if (reserved != 0 || type != 1 || count == 0)
        notValid();

    // At most 65535 entries, about 1 MiB: copied, since each image's start
    // is read between them.
    std::vector<std::uint8_t> directory(std::size_t{count} * entrySize);
    source.copy(headerSize, directory);
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> entry(directory.data() + i * entrySize, entrySize);
        const auto [size, offset] = placeOf(entry);
        if (!source.has(offset, size))
            throw EReadError(std::string(messages::streamRead));
        if (!isIconImage(source.view(offset, static_cast<std::size_t>(std::min<std::uint64_t>(size, 8)))))
            notValid();
    }

    // The first image, the one shown, kept as an icon file of its own: its
    // entry, then its bytes. A drawn image is bounded as a picture's pixels
    // are, far below: a larger one is no image an icon can hold.
    const std::span<const std::uint8_t> first(directory.data(), entrySize);
    const auto [size, offset] = placeOf(first);
    if (size > maxIconImage)
        notValid();
    std::vector<std::uint8_t> kept(headerSize + entrySize + size);
    const std::array<std::uint8_t, headerSize> oneImage = {0, 0, 1, 0, 1, 0};
    std::copy(oneImage.begin(), oneImage.end(), kept.begin());
    std::copy(first.begin(), first.end(), kept.begin() + headerSize);
    put32(kept, headerSize + 12, headerSize + entrySize);
    source.copy(offset, std::span<std::uint8_t>(kept).subspan(headerSize + entrySize));

    // 0 stands for 256, the one size a byte cannot hold. A directory byte
    // sizes an icon at 256 a side at most, well within what a window and a
    // bitmap allow.
    const std::int32_t width = first[0] == 0 ? 256 : first[0];
    const std::int32_t height = first[1] == 0 ? 256 : first[1];
    static_assert(Picture::fits(256, 256));
    return Picture::icon(width, height, std::move(kept));
}

std::span<const std::uint8_t> firstIconImage(std::span<const std::uint8_t> iconFile)
{
    ByteReader in(iconFile);
    if (!in.has(headerSize + entrySize))
        return {};
    in.skip(headerSize + 8); // the header; the first entry's sizes, colours, planes, bits
    const std::uint32_t size = in.u32();
    const std::uint32_t offset = in.u32();
    if (offset > iconFile.size() || size > iconFile.size() - offset)
        return {};
    return iconFile.subspan(offset, size);
}
