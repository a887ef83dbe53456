/*
 * Turns a bitmap into a compact byte code and back. Encoding scans the pixels once, gathering
 * palette and runs side by side, then puts the header and palette in front of the runs. Decoding
 * takes the same fields in the same order through one reader, which throws at the first byte that
 * does not fit, so a picture is returned only from a code consumed exactly to its end.
 */
#include "MazeCode.h"

#include <algorithm>
#include <unordered_map>

namespace mazecode {

namespace {

constexpr std::uint8_t version = 1;

// Seven bits go out at a time, lowest first, with the top bit set on all but the last byte: 300
// becomes 0xAC, 0x02, and 0 still takes one byte.
void putNumber(std::vector<std::uint8_t>& out, std::uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(std::uint8_t(n | 0x80));
        n >>= 7;
    }
    out.push_back(std::uint8_t(n));
}

// Reads the code front to back; every read past its end, and every number
// longer than `limit`, is a damaged code.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> code) : code_(code) {}

    std::uint8_t byte()
    {
        if (at_ >= code_.size())
            throw DamagedCode(messages::damaged);
        return code_[at_++];
    }
    std::uint64_t number(std::uint64_t limit)
    {
        std::uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Six bytes at most, 42 bits, so the shift stays well inside 64 bits however long the
            // chain of continuation bytes is.
            if (shift > 35)
                throw DamagedCode(messages::damaged);
            const std::uint8_t b = byte();
            n |= std::uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        if (n > limit)
            throw DamagedCode(messages::damaged);
        return n;
    }
    bool atEnd() const { return at_ == code_.size(); }

private:
    std::span<const std::uint8_t> code_;
    std::size_t at_ = 0;
};

} // namespace

std::vector<std::uint8_t> encode(const Picture& picture)
{
    const std::uint32_t* pixels = picture.bits();
    const std::size_t count = std::size_t(picture.width()) * std::size_t(picture.height());
    std::vector<std::uint8_t> runs;
    std::vector<TColor> palette;
    std::unordered_map<TColor, std::uint32_t> indexOf;
    // Runs carry on across row ends. Pixels A A B A give the palette A, B and the runs (0, 2), (1,
    // 1), (0, 1).
    for (std::size_t i = 0; i < count;) {
        const TColor color = Picture::fromStored(pixels[i]);
        std::size_t end = i + 1;
        while (end < count && Picture::fromStored(pixels[end]) == color)
            ++end;
        // The index offered is the palette's size before the push below, so a new colour's index
        // is its position there.
        auto [found, added] = indexOf.try_emplace(color, std::uint32_t(palette.size()));
        if (added) {
            if (palette.size() == maxColors)
                throw DamagedCode(messages::tooManyColors);
            palette.push_back(color);
        }
        putNumber(runs, found->second);
        putNumber(runs, end - i);
        i = end;
    }
    std::vector<std::uint8_t> code{version};
    putNumber(code, std::uint64_t(picture.width()));
    putNumber(code, std::uint64_t(picture.height()));
    putNumber(code, palette.size());
    for (const TColor c : palette)
        code.insert(code.end(), {red(c), green(c), blue(c)});
    code.insert(code.end(), runs.begin(), runs.end());
    return code;
}

Picture decode(std::span<const std::uint8_t> code)
{
    CodeReader in(code);
    if (in.byte() != version)
        throw DamagedCode(messages::damaged);
    const auto width = std::int32_t(in.number(Picture::maxSide));
    const auto height = std::int32_t(in.number(Picture::maxSide));
    if (width == 0 || height == 0 || std::int64_t{width} * height > maxPixels)
        throw DamagedCode(messages::damaged);
    const auto colors = std::uint32_t(in.number(maxColors));
    std::vector<std::uint32_t> palette(colors);
    for (std::uint32_t& stored : palette) {
        const std::uint8_t r = in.byte(), g = in.byte(), b = in.byte();
        stored = Picture::toStored(rgb(r, g, b));
    }
    // Must come before the runs are read: colors - 1 would wrap round and let any index through.
    if (colors == 0)
        throw DamagedCode(messages::damaged);
    const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
    Picture picture = Picture::uninitializedBitmap(width, height);
    std::uint32_t* pixels = picture.bits();
    for (std::uint64_t at = 0; at < count;) {
        const auto index = in.number(colors - 1);
        // Limiting a run to the pixels still open keeps the fill inside the bitmap, and the loop
        // can end only with every pixel written.
        const auto length = in.number(count - at);
        if (length == 0)
            throw DamagedCode(messages::damaged);
        std::fill_n(pixels + at, length, palette[index]);
        at += length;
    }
    if (!in.atEnd())
        throw DamagedCode(messages::damaged);
    return picture;
}

} // namespace mazecode
