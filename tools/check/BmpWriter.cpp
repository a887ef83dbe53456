/*
 * Builds the 54-byte header in memory, then fills and writes one reused row buffer per pixel row,
 * and closes the stream before judging success. Header numbers pass through put16 and put32, which
 * append the low byte first whatever the host's byte order. A failure surfaces as WriteError and
 * can leave a partial file behind.
 */
#include "BmpWriter.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace check {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

void writeBmp24(const Picture& picture, const std::string& fileName)
{
    // Tested before the file is opened, since opening with trunc would already have emptied an
    // existing one.
    if (!picture.isBitmap())
        throw WriteError("cannot write " + fileName + ": the picture holds no bitmap");
    const std::uint32_t width = std::uint32_t(picture.width());
    const std::uint32_t height = std::uint32_t(picture.height());
    // Each row is padded to whole 32-bit words. The picture's own bounds keep
    // every size here far below 4 GiB.
    const std::uint64_t rowBytes = (std::uint64_t{width} * 3 + 3) / 4 * 4;
    // Three pixels take 9 bytes, padded to 12, so a 3 x 2 picture has 24 image bytes.
    const std::uint64_t imageBytes = rowBytes * height;
    constexpr std::uint32_t headerBytes = 14 + 40;

    std::vector<std::uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, std::uint32_t(headerBytes + imageBytes));
    put32(header, 0);
    put32(header, headerBytes);
    put32(header, 40);
    put32(header, width);
    put32(header, height);
    put16(header, 1);
    put16(header, 24);
    put32(header, 0); // no compression
    put32(header, std::uint32_t(imageBytes));
    put32(header, 2835); // 72 dpi
    put32(header, 2835);
    put32(header, 0);
    put32(header, 0);

    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        throw WriteError("cannot write " + fileName);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    // The pixel loop touches only the first 3 * width bytes, so the padding stays zero in every
    // row.
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::uint32_t y = height; y-- > 0;) {
        const std::uint32_t* words = picture.bits() + std::size_t(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            const TColor c = Picture::fromStored(words[x]);
            row[3 * x] = std::uint8_t(c >> 16);
            row[3 * x + 1] = std::uint8_t(c >> 8);
            row[3 * x + 2] = std::uint8_t(c);
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    // Buffered bytes may fail only when flushed, so the stream is closed before its state is
    // tested.
    out.close();
    if (!out)
        throw WriteError("cannot write " + fileName);
}

} // namespace check
