#include "BmpStages.h"
#include "PaletteRows.h"
#include "PaletteShuffle.h"

#include <algorithm>
#include <cstring>

namespace bmp {

namespace {

// An RLE stream is read in pieces of this size: only its end-of-bitmap mark
// or the last row tells where it ends.
constexpr std::size_t rleChunkBytes = std::size_t{64} << 10;

// RLE8 and RLE4 as a state machine over the stream. Rows are counted from
// the bottom as the file stores them. Pixels that a delta, an end of line or
// the end of the bitmap skips take palette colour 0; they are filled lazily,
// just before the next pixel written, since the position in the file's pixel
// order never moves backwards.
class RleDecoder {
public:
    RleDecoder(ChunkedReader& in, const BmpInfo& info, const Palette& palette, Picture& picture)
        : in_(in), palette_(palette), pairs_(palette), lookup_(palette), rle4_(info.compression == biRle4),
          width_(static_cast<std::uint64_t>(info.width)), rows_(static_cast<std::uint64_t>(info.rows)),
          bits_(picture.bits())
    {
    }

    void run()
    {
        // Past the last row nothing more can be drawn, so the rest of the
        // stream, end-of-bitmap marker included, is not needed.
        while (y_ < rows_) {
            encodedRunsAtHand();
            const auto code = in_.take(2);
            const std::uint8_t count = code[0];
            const std::uint8_t value = code[1];
            if (count > 0) {
                encodedRun(count, value);
                continue;
            }
            switch (value) {
            case 0: // end of line
                x_ = 0;
                ++y_;
                break;
            case 1: // end of bitmap
                fillSkippedUpTo(width_ * rows_);
                return;
            case 2: { // delta: move right and up
                const auto move = in_.take(2);
                x_ += move[0];
                y_ += move[1];
                break;
            }
            default:
                absoluteRun(value);
                break;
            }
        }
        fillSkippedUpTo(width_ * rows_);
    }

private:
    ChunkedReader& in_;
    const Palette& palette_;
    PackedTable<4> pairs_; // RLE4's absolute runs
    PaletteShuffle lookup_; // long stretches of one- or two-pixel runs
    bool rle4_; // two pixels to a byte, else one
    std::uint64_t width_;
    std::uint64_t rows_;
    std::uint32_t* bits_;
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
    std::uint64_t filled_ = 0; // pixels done, in the file's order

    std::uint32_t* rowStart(std::uint64_t fileRow) const { return bits_ + (rows_ - 1 - fileRow) * width_; }

    // Gives the skipped pixels before `position` (in the file's order)
    // palette colour 0.
    void fillSkippedUpTo(std::uint64_t position)
    {
        while (filled_ < position) {
            const std::uint64_t row = filled_ / width_;
            const std::uint64_t col = filled_ % width_;
            const std::uint64_t n = std::min(position - filled_, width_ - col);
            std::fill_n(rowStart(row) + col, n, palette_[0]);
            filled_ += n;
        }
    }

    // How many of n pixels from the cursor fall inside its row; the rest are
    // dropped.
    std::uint64_t clipToRow(std::uint64_t n) const { return x_ >= width_ ? 0 : std::min(n, width_ - x_); }

    void encodedRun(std::uint8_t count, std::uint8_t value)
    {
        const std::uint64_t n = clipToRow(count);
        if (n == 0) {
            x_ += count;
            return;
        }
        fillSkippedUpTo(y_ * width_ + x_);
        std::uint32_t* dst = rowStart(y_) + x_;
        if (rle4_)
            alternate(dst, n, palette_[value >> 4], palette_[value & 0x0F]);
        else
            alternate(dst, n, palette_[value], palette_[value]);
        filled_ += n;
        x_ += count;
    }

    // An encoded run's first two pixels, the first in the low half.
    std::uint64_t colours(std::uint8_t value) const
    {
        return rle4_ ? pairs_.pair(value) : palette_[value] * std::uint64_t{0x100000001};
    }

    // The encoded runs that follow in the bytes at hand, for as long as each
    // lies well inside its row: a store of four pixels at a time may then
    // run past the run's end, since whatever comes next in the row (a run,
    // or colour 0 for skipped pixels) writes those pixels again. The rest,
    // and the escapes, go the general way.
    void encodedRunsAtHand()
    {
        const auto bytes = in_.buffered();
        const std::uint8_t* const begin = bytes.data();
        const std::uint8_t* const end = begin + (bytes.size() & ~std::size_t{1});
        const std::uint8_t* code = begin;
        std::uint64_t x = x_;
        if (code == end || code[0] == 0 || x + 4 > width_)
            return;
        fillSkippedUpTo(y_ * width_ + x);
        std::uint32_t* const row = rowStart(y_);
        for (; code != end && code[0] != 0; code += 2) {
            if (code[0] <= 2) {
                const RunsDone done = lookup_.shortRuns(code, static_cast<std::size_t>(end - code), row + x,
                                                        static_cast<std::size_t>(width_ - x), rle4_, code[0]);
                code += done.codeBytes;
                x += done.pixels;
                if (code == end || code[0] == 0)
                    break;
            }
            // Eight runs of one pixel, or of two, as a noisy picture has them.
            if (end - code >= 16 && x + 16 <= width_) {
                std::uint64_t first;
                std::uint64_t second;
                std::memcpy(&first, code, 8);
                std::memcpy(&second, code + 8, 8);
                constexpr std::uint64_t ones = 0x0001'0001'0001'0001u;
                const std::uint64_t lowBytes = 0x00FF'00FF'00FF'00FFu;
                if ((first & lowBytes) == ones && (second & lowBytes) == ones) {
                    for (int k = 0; k < 8; ++k)
                        row[x + k] = static_cast<std::uint32_t>(colours(code[2 * k + 1]));
                    x += 8;
                    code += 14;
                    continue;
                }
                if ((first & lowBytes) == 2 * ones && (second & lowBytes) == 2 * ones) {
                    for (int k = 0; k < 8; ++k) {
                        const std::uint64_t pair = colours(code[2 * k + 1]);
                        std::memcpy(row + x + 2 * k, &pair, 8);
                    }
                    x += 16;
                    code += 14;
                    continue;
                }
            }
            const std::uint8_t count = code[0];
            if (x + ((count + 3u) & ~3u) > width_)
                break;
            const std::uint64_t pair = colours(code[1]);
            const std::uint64_t quad[2] = {pair, pair};
            std::uint32_t* const dst = row + x;
            std::memcpy(dst, quad, 16);
            for (unsigned i = 4; i < count; i += 4)
                std::memcpy(dst + i, quad, 16);
            x += count;
        }
        in_.skip(static_cast<std::size_t>(code - begin));
        x_ = x;
        filled_ = y_ * width_ + x;
    }

    void absoluteRun(std::uint8_t count)
    {
        const std::size_t bytes = rle4_ ? (count + 1u) / 2 : count;
        // The pixels are padded to a whole 16-bit word.
        const auto src = in_.take(bytes + (bytes & 1)).data();
        const std::uint64_t n = clipToRow(count);
        std::uint32_t* dst = nullptr;
        if (n > 0) {
            fillSkippedUpTo(y_ * width_ + x_);
            dst = rowStart(y_) + x_;
        }
        if (rle4_) {
            pairs_.row(src, dst, n / 2);
            if (n & 1)
                pairs_.part(src[n / 2], dst + (n - 1), 1);
        } else {
            paletteRow8(src, dst, n, palette_);
        }
        filled_ += n;
        x_ += count;
    }
};

} // namespace

Picture readRle(ByteSource& source, const BmpInfo& info, const Palette& palette)
{
    // The stream cannot bound the picture's size; Picture's bounds do.
    Picture picture = Picture::uninitializedBitmap(info.width, info.rows);
    ChunkedReader stream(source, info.dataOffset, rleChunkBytes);
    RleDecoder(stream, info, palette, picture).run();
    return picture;
}

} // namespace bmp
