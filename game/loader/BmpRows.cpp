#include "BmpStages.h"
#include "PaletteRows.h"
#include "PaletteShuffle.h"
#include "RowShuffle.h"

#include "game/Errors.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <variant>

namespace bmp {

namespace {

// A bitfield channel: where it sits and its largest value.
struct Channel {
    int shift = 0;
    std::uint32_t max = 1;
};

Channel channelOf(std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    return {shift, mask >> shift};
}

// Widens a channel to 8 bits so that its largest value becomes 255:
// v * 255 / max, rounded to the nearest. The one rule for 16-bit pixels and
// every bitfield channel, narrower or wider than 8 bits.
constexpr std::uint32_t widenTo8Bits(std::uint32_t v, std::uint32_t max)
{
    return static_cast<std::uint32_t>((std::uint64_t{v} * 255 + max / 2) / max);
}

static_assert(widenTo8Bits(31, 31) == 255 && widenTo8Bits(0, 31) == 0 && widenTo8Bits(63, 63) == 255
              && widenTo8Bits(128, 255) == 128);

// The 16-bit fast path's arithmetic gives exactly that rule's values.
constexpr bool widensAsTheRule()
{
    for (std::uint32_t v = 0; v < 64; ++v)
        if ((v < 32 && widen5(v) != widenTo8Bits(v, 31)) || widen6(v) != widenTo8Bits(v, 63))
            return false;
    return true;
}
static_assert(widensAsTheRule());

// How a picture's rows are decoded, chosen once from its depth and masks.
enum class RowPath {
    packed1,
    packed2,
    packed4,
    palette8,
    bgr24,
    bgr32,       // B, G, R, X: the default 32-bit layout
    channelBytes, // 32-bit bitfields of whole bytes in another order
    fields555,
    fields565,
    fields,      // any other bitfields, channel by channel
};

constexpr Masks masks555 = {0x7C00, 0x03E0, 0x001F};
constexpr Masks masks565 = {0xF800, 0x07E0, 0x001F};

// Whether each 32-bit mask is one whole byte, and which.
bool wholeBytes(const Masks& masks, ChannelBytes& bytes)
{
    int* const at[3] = {&bytes.red, &bytes.green, &bytes.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        const int shift = std::countr_zero(masks[i]);
        if (shift % 8 != 0 || masks[i] >> shift != 0xFF)
            return false;
        *at[i] = shift / 8;
    }
    return true;
}

RowPath pathFor(const BmpInfo& info, ChannelBytes& bytes)
{
    switch (info.bitCount) {
    case 1:
        return RowPath::packed1;
    case 2:
        return RowPath::packed2;
    case 4:
        return RowPath::packed4;
    case 8:
        return RowPath::palette8;
    case 24:
        return RowPath::bgr24;
    case 16:
        return info.masks == masks555 ? RowPath::fields555 : info.masks == masks565 ? RowPath::fields565 : RowPath::fields;
    default:
        if (!info.hasBitfields())
            return RowPath::bgr32;
        return wholeBytes(info.masks, bytes) ? RowPath::channelBytes : RowPath::fields;
    }
}

// Decodes one row of uncompressed pixels.
class RowDecoder {
public:
    RowDecoder(const BmpInfo& info, const Palette& palette)
        : width_(static_cast<std::size_t>(info.width)), bitCount_(info.bitCount), palette_(palette),
          path_(pathFor(info, bytes_)), lookup_(palette)
    {
        switch (bitCount_) {
        case 1:
            packed_.emplace<PackedTable<1>>(palette);
            break;
        case 2:
            packed_.emplace<PackedTable<2>>(palette);
            break;
        case 4:
            packed_.emplace<PackedTable<4>>(palette);
            break;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            if (info.masks[i] == 0)
                continue;
            channels_[i] = channelOf(info.masks[i]);
            if (channels_[i].max <= 0xFF) {
                for (std::uint32_t v = 0; v <= channels_[i].max; ++v)
                    widened_[i][v] = static_cast<std::uint8_t>(widenTo8Bits(v, channels_[i].max));
            }
        }
    }

    void decode(const std::uint8_t* src, std::uint32_t* dst) const
    {
        switch (path_) {
        case RowPath::packed1:
            packedIndices<1>(src, dst);
            break;
        case RowPath::packed2:
            packedIndices<2>(src, dst);
            break;
        case RowPath::packed4:
            packedIndices<4>(src, dst, lookup_.row4(src, dst, width_));
            break;
        case RowPath::palette8: {
            const std::size_t x = lookup_.row8(src, dst, width_, palette_);
            paletteRow8(src + x, dst + x, width_ - x, palette_);
            break;
        }
        case RowPath::bgr24: {
            // Reading B, G, R and the next pixel's first byte as one word,
            // a byte swap puts B, G, R where a colour has them. The last
            // pixel is read alone: its fourth byte may lie past the file.
            std::size_t x = shuffle_.bgrRow<3>(src, dst, width_);
            for (; x + 1 < width_; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 3 * x, 4);
                dst[x] = opaque | __builtin_bswap32(v) >> 8;
            }
            dst[x] = fromBgr(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
            break;
        }
        case RowPath::bgr32:
            channelBytesRow(src, dst, shuffle_.bgrRow<4>(src, dst, width_), ChannelBytes{});
            break;
        case RowPath::channelBytes:
            channelBytesRow(src, dst, shuffle_.channelBytesRow(src, dst, width_, bytes_), bytes_);
            break;
        case RowPath::fields555:
            fieldsRow<2>(src, dst, shuffle_.fields16Row<5>(src, dst, width_));
            break;
        case RowPath::fields565:
            fieldsRow<2>(src, dst, shuffle_.fields16Row<6>(src, dst, width_));
            break;
        case RowPath::fields:
            if (bitCount_ == 16)
                fieldsRow<2>(src, dst, 0);
            else
                fieldsRow<4>(src, dst, 0);
            break;
        }
    }

private:
    std::size_t width_;
    int bitCount_;
    const Palette& palette_;
    ChannelBytes bytes_;
    RowPath path_;
    RowShuffle shuffle_;
    PaletteShuffle lookup_;
    std::variant<std::monostate, PackedTable<1>, PackedTable<2>, PackedTable<4>> packed_;
    std::array<Channel, 3> channels_{};
    // Per channel of at most 8 bits: each of its values widened to 8 bits.
    std::array<std::array<std::uint8_t, 256>, 3> widened_{};

    // Palette indices of 1, 2 or 4 bits, the leftmost in the highest bits of
    // a byte; from pixel x on, the first of a byte.
    template <int bits>
    void packedIndices(const std::uint8_t* src, std::uint32_t* dst, std::size_t x = 0) const
    {
        const auto& table = *std::get_if<PackedTable<bits>>(&packed_);
        constexpr std::size_t perByte = PackedTable<bits>::perByte;
        const std::size_t whole = width_ / perByte;
        table.row(src + x / perByte, dst + x, whole - x / perByte);
        if (const std::size_t rest = width_ % perByte)
            table.part(src[whole], dst + whole * perByte, rest);
    }

    // The rest of a row of 32-bit pixels whose channels are whole bytes,
    // from pixel x on.
    void channelBytesRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t x, ChannelBytes c) const
    {
        for (; x < width_; ++x) {
            const std::uint8_t* p = src + 4 * x;
            dst[x] = fromBgr(p[c.blue], p[c.green], p[c.red]);
        }
    }

    // The rest of a row of bitfield pixels of 2 or 4 bytes, from pixel x on.
    template <std::size_t bytesPerPixel>
    void fieldsRow(const std::uint8_t* src, std::uint32_t* dst, std::size_t x) const
    {
        for (; x < width_; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, src + bytesPerPixel * x, bytesPerPixel);
            dst[x] = fromFields(v);
        }
    }

    // Channel i (red, green, blue) of a bitfield pixel, widened to 8 bits.
    std::uint8_t channel(std::size_t i, std::uint32_t v) const
    {
        const Channel& c = channels_[i];
        const std::uint32_t raw = (v >> c.shift) & c.max;
        return c.max <= 0xFF ? widened_[i][raw] : static_cast<std::uint8_t>(widenTo8Bits(raw, c.max));
    }

    std::uint32_t fromFields(std::uint32_t v) const
    {
        return Picture::toStored(rgb(channel(0, v), channel(1, v), channel(2, v)));
    }
};

// Rows are read from the source a batch at a time, in the file's order, so a
// large picture is never held twice and the rest of the file is never read.
constexpr std::size_t batchBytes = std::size_t{1} << 20;

} // namespace

Picture readRows(ByteSource& source, const BmpInfo& info, const Palette& palette)
{
    const auto width = static_cast<std::uint64_t>(info.width);
    const auto rows = static_cast<std::uint64_t>(info.rows);
    const std::uint64_t rowBits = width * info.bitCount;
    const std::uint64_t rowBytes = (rowBits + 7) / 8;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing; its pixels may not.
    const std::uint64_t needed = stride * (rows - 1) + rowBytes;
    if (!source.has(info.dataOffset, needed))
        throw EReadError(std::string(messages::streamRead));

    Picture picture = Picture::uninitializedBitmap(info.width, info.rows);
    const RowDecoder decoder(info, palette);
    std::uint32_t* out = picture.bits();
    const std::uint64_t batchRows = std::max<std::uint64_t>(1, batchBytes / stride);
    for (std::uint64_t first = 0; first < rows; first += batchRows) {
        const std::uint64_t count = std::min(batchRows, rows - first);
        const std::uint64_t length = std::min(count * stride, needed - first * stride);
        const std::uint8_t* data =
            source.view(info.dataOffset + first * stride, static_cast<std::size_t>(length)).data();
        for (std::uint64_t fileRow = first; fileRow < first + count; ++fileRow) {
            const std::uint64_t r = info.topDown ? fileRow : rows - 1 - fileRow;
            decoder.decode(data + (fileRow - first) * stride, out + r * width);
        }
    }
    return picture;
}

} // namespace bmp
