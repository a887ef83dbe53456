#include "MetafileReader.h"

#include "ByteReader.h"
#include "game/Errors.h"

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
constexpr std::size_t placeableSize = 22;
constexpr std::size_t wmfHeaderSize = 18;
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
    in.need(wmfHeaderSize);
    const std::uint16_t type = in.u16();
    const std::uint16_t headerWords = in.u16();
    if ((type != 1 && type != 2) || headerWords != 9)
        notValid();
}

// A metafile's stated size is trusted no further than a bitmap's: the window
// is sized to it. No host draws a metafile, so none of its bytes are kept.
Picture sized(std::int32_t width, std::int32_t height)
{
    if (!Picture::fits(width, height))
        notValid();
    return Picture::metafile(width, height);
}

} // namespace

Picture readMetafile(ByteSource& source)
{
    // Each header is read whole before it is judged: a file that ends inside
    // one is cut short ("Stream read error"), one whose content is wrong is
    // not valid. Nothing after the headers is read.
    const std::uint32_t first = ByteReader(source.view(0, 4)).u32();

    if (first == placeableKey) {
        // The placeable header gives a bounding box in its own units per inch,
        // and a checksum: the XOR of its first ten 16-bit words. It is judged
        // before the metafile header after it is read.
        ByteReader in(source.view(0, placeableSize));
        ByteReader words(in.rest().first(20));
        std::uint16_t checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= words.u16();
        in.skip(4 + 2); // key, handle
        const std::int16_t left = in.i16();
        const std::int16_t top = in.i16();
        const std::int16_t right = in.i16();
        const std::int16_t bottom = in.i16();
        const std::uint16_t perInch = in.u16();
        in.skip(4); // reserved
        const std::uint16_t stored = in.u16();
        if (perInch == 0 || stored != checksum)
            notValid();
        const auto width = toPixels(std::int64_t{right} - left, perInch);
        const auto height = toPixels(std::int64_t{bottom} - top, perInch);
        ByteReader wmf(source.view(placeableSize, wmfHeaderSize));
        readWmfHeader(wmf);
        return sized(width, height);
    }

    if (first == 1) {
        // An enhanced metafile: its first record is the header, whose frame
        // is in hundredths of a millimetre (2540 to the inch).
        ByteReader in(source.view(0, emfHeaderSize));
        in.skip(4); // the record type, 1
        const std::uint32_t recordSize = in.u32();
        in.skip(16); // bounds in device units
        const std::int32_t left = in.i32();
        const std::int32_t top = in.i32();
        const std::int32_t right = in.i32();
        const std::int32_t bottom = in.i32();
        const std::uint32_t signature = in.u32();
        if (signature != emfSignature || recordSize < emfHeaderSize)
            notValid();
        if (recordSize > source.size()) // the header record goes on past the file's end
            throw EReadError(std::string(messages::streamRead));
        return sized(toPixels(std::int64_t{right} - left, 2540), toPixels(std::int64_t{bottom} - top, 2540));
    }

    ByteReader in(source.view(0, wmfHeaderSize));
    readWmfHeader(in);
    // A standard metafile states no size; it loads as 0 x 0.
    return Picture::metafile(0, 0);
}
