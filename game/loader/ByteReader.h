#pragma once

#include "game/Errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A cursor over a file held in memory that never reads past its end. Every
// read is preceded by has(n) or need(n): the first answers whether n more
// bytes are there, the second throws "Stream read error" when they are not.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool has(std::size_t n) const { return n <= remaining(); }

    void need(std::size_t n) const
    {
        if (!has(n))
            throw EReadError(std::string(messages::streamRead));
    }

    // Moves to an absolute offset from the file's start; an offset past the
    // end is a read error, since whatever was to be read there is missing.
    void seek(std::uint64_t offset)
    {
        if (offset > bytes_.size())
            throw EReadError(std::string(messages::streamRead));
        pos_ = static_cast<std::size_t>(offset);
    }

    void skip(std::size_t n)
    {
        need(n);
        pos_ += n;
    }

    std::uint8_t u8()
    {
        need(1);
        return bytes_[pos_++];
    }

    std::uint16_t u16()
    {
        need(2);
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }

    std::uint32_t u32()
    {
        need(4);
        const std::uint32_t v = std::uint32_t{bytes_[pos_]} | std::uint32_t{bytes_[pos_ + 1]} << 8
            | std::uint32_t{bytes_[pos_ + 2]} << 16 | std::uint32_t{bytes_[pos_ + 3]} << 24;
        pos_ += 4;
        return v;
    }

    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    // The next n bytes as a view, consumed.
    std::span<const std::uint8_t> take(std::size_t n)
    {
        need(n);
        auto view = bytes_.subspan(pos_, n);
        pos_ += n;
        return view;
    }

    // Everything from the cursor to the end, not consumed.
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};
