#include "MetafileReader.h"

#include "ByteReader.h"
#include "Errors.h"

#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(std::string(messages::metafileNotValid));
}

constexpr std::uint32_t placeableKey = 0x9AC6CDD7;
constexpr std::uint32_t emfSignature = 0x464D4520; // " EMF"
constexpr std::size_t emfHeaderSize = 88;
constexpr std::int64_t screenDpi = 96;

// A length in units of which `perInch` make an inch, in pixels at 96 per
// inch, rounded to the nearest.
std::int32_t toPixels(std::int64_t length, std::int64_t perInch)
{
    const std::int64_t pixels = (std::llabs(length) * screenDpi + perInch / 2) / perInch;
    return static_cast<std::int32_t>(std::min<std::int64_t>(pixels, INT32_MAX));
}

// The 18-byte header every Windows metafile starts with, after the
// placeable header if there is one: type 1 (memory) or 2 (disk), and a
// header length of 9 words.
void readWmfHeader(ByteReader& in)
{
    in.need(18);
    const std::uint16_t type = in.u16();
    const std::uint16_t headerWords = in.u16();
    if ((type != 1 && type != 2) || headerWords != 9)
        notValid();
}

// A metafile's stated size is trusted no further than a bitmap's: the window
// is sized to it.
Picture sized(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> bytes)
{
    if (!Picture::fits(width, height))
        notValid();
    return Picture::metafile(width, height, std::move(bytes));
}

} // namespace

Picture readMetafile(std::vector<std::uint8_t> bytes)
{
    // Each header is read whole before it is judged: a file that ends inside
    // one is cut short ("Stream read error"), one whose content is wrong is
    // not valid.
    ByteReader in(bytes);
    const std::uint32_t first = in.u32();

    if (first == placeableKey) {
        // The placeable header gives a bounding box in its own units per inch,
        // and a checksum: the XOR of its first ten 16-bit words.
        in.need(18);
        ByteReader words(std::span<const std::uint8_t>(bytes).first(20));
        std::uint16_t checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= words.u16();
        in.skip(2); // handle
        const std::int16_t left = in.i16();
        const std::int16_t top = in.i16();
        const std::int16_t right = in.i16();
        const std::int16_t bottom = in.i16();
        const std::uint16_t perInch = in.u16();
        in.skip(4); // reserved
        const std::uint16_t stored = in.u16();
        if (perInch == 0 || stored != checksum)
            notValid();
        readWmfHeader(in);
        return sized(toPixels(std::int64_t{right} - left, perInch), toPixels(std::int64_t{bottom} - top, perInch),
                     std::move(bytes));
    }

    if (first == 1) {
        // An enhanced metafile: its first record is the header, whose frame
        // is in hundredths of a millimetre (2540 to the inch).
        in.need(emfHeaderSize - 4);
        const std::uint32_t recordSize = in.u32();
        in.skip(16); // bounds in device units
        const std::int32_t left = in.i32();
        const std::int32_t top = in.i32();
        const std::int32_t right = in.i32();
        const std::int32_t bottom = in.i32();
        const std::uint32_t signature = in.u32();
        if (signature != emfSignature || recordSize < emfHeaderSize)
            notValid();
        if (recordSize > bytes.size()) // the header record goes on past the file's end
            throw EReadError(std::string(messages::streamRead));
        return sized(toPixels(std::int64_t{right} - left, 2540), toPixels(std::int64_t{bottom} - top, 2540),
                     std::move(bytes));
    }

    in.seek(0);
    readWmfHeader(in);
    // A standard metafile states no size; it loads as 0 x 0.
    return Picture::metafile(0, 0, std::move(bytes));
}
