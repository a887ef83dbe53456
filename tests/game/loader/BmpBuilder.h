#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Builds BMP files byte by byte, so that a test shows exactly the fields it
// is about. Everything not set is what a plain writer would put there.
struct BmpBuilder {
    std::string signature = "BM";
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Written inside the header when it has room (52 bytes and more), else
    // after it when the compression is bitfields (3) or alpha-bitfields (6).
    std::vector<std::uint32_t> masks;
    // Entries as 0x00RRGGBB, written B, G, R (and a zero byte unless the
    // header is the 12-byte OS/2 one).
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> gap; // bytes between the palette and the pixels
    std::vector<std::uint8_t> pixels;
    std::optional<std::uint32_t> dataOffset; // default: where the pixels start

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> header;
        if (headerSize == 12) {
            put16(header, static_cast<std::uint16_t>(width));
            put16(header, static_cast<std::uint16_t>(height));
            put16(header, planes);
            put16(header, bitCount);
        } else {
            put32(header, static_cast<std::uint32_t>(width));
            put32(header, static_cast<std::uint32_t>(height));
            put16(header, planes);
            put16(header, bitCount);
            put32(header, compression);
            put32(header, static_cast<std::uint32_t>(pixels.size()));
            put32(header, 2835); // 72 dpi
            put32(header, 2835);
            put32(header, colorsUsed);
            put32(header, 0);
            if (headerSize >= 52)
                for (std::uint32_t m : masks)
                    put32(header, m);
        }
        header.resize(headerSize - 4, 0); // cut short or padded out as the size says

        std::vector<std::uint8_t> out;
        out.insert(out.end(), signature.begin(), signature.end());
        put32(out, 0); // file size, filled in below
        put32(out, 0);
        put32(out, 0); // data offset, filled in below
        put32(out, headerSize);
        out.insert(out.end(), header.begin(), header.end());
        if (headerSize == 40 && (compression == 3 || compression == 6))
            for (std::uint32_t m : masks)
                put32(out, m);
        for (std::uint32_t c : palette) {
            out.push_back(static_cast<std::uint8_t>(c));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c >> 16));
            if (headerSize != 12)
                out.push_back(0);
        }
        out.insert(out.end(), gap.begin(), gap.end());
        const auto offset = dataOffset.value_or(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), pixels.begin(), pixels.end());
        set32(out, 2, static_cast<std::uint32_t>(out.size()));
        set32(out, 10, offset);
        return out;
    }

    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    }
    static void set32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
    {
        if (v.size() < at + 4)
            return;
        for (int i = 0; i < 4; ++i)
            v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
    }
};
