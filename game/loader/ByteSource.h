#pragma once

#include "game/Errors.h"
#include "game/system/System.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture file's bytes as a reader asks for them, piece by piece, so that a
// file is read no further than its picture needs. Held in memory or read from
// a file on demand.
class ByteSource {
public:
    virtual std::uint64_t size() const = 0;

    // The n bytes at `offset`, valid until the next call. Throws "Stream read
    // error" when they are not all there.
    virtual std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t n) = 0;

    // The same bytes copied into the caller's buffer, for a reader that keeps
    // them. Throws "Stream read error" when they are not all there.
    virtual void copy(std::uint64_t offset, std::span<std::uint8_t> into) = 0;

    bool has(std::uint64_t offset, std::uint64_t n) const { return offset <= size() && n <= size() - offset; }

protected:
    ~ByteSource() = default;

    [[noreturn]] static void readError() { throw EReadError(std::string(messages::streamRead)); }
};

// Bytes already in memory: every view points into them, nothing is copied.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const override { return bytes_.size(); }
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t n) override
    {
        if (!has(offset, n))
            readError();
        return bytes_.subspan(static_cast<std::size_t>(offset), n);
    }
    void copy(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        const auto from = view(offset, into.size());
        std::copy(from.begin(), from.end(), into.begin());
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// An open file, read into one buffer as large as the largest view asked for.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const sys::InputFile& file) : file_(file) {}

    std::uint64_t size() const override { return file_.size(); }
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t n) override
    {
        if (!has(offset, n))
            readError();
        if (buffer_.size() < n)
            buffer_.resize(n);
        const std::span<std::uint8_t> into(buffer_.data(), n);
        if (!file_.readAt(offset, into)) // an error, or the file shrank since it was opened
            readError();
        return into;
    }
    void copy(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        if (!has(offset, into.size()) || !file_.readAt(offset, into))
            readError();
    }

private:
    const sys::InputFile& file_;
    std::vector<std::uint8_t> buffer_;
};

// Reads a stretch of a source from front to back in pieces of about
// `chunk` bytes, for data whose end only its content tells (RLE).
class ChunkedReader {
public:
    ChunkedReader(ByteSource& source, std::uint64_t start, std::size_t chunk)
        : source_(source), next_(start), chunk_(chunk)
    {
    }

    // The next n bytes, consumed; valid until the next call.
    std::span<const std::uint8_t> take(std::size_t n)
    {
        if (view_.size() - pos_ < n)
            refill(n);
        const auto bytes = view_.subspan(pos_, n);
        pos_ += n;
        return bytes;
    }

    std::uint8_t u8() { return take(1)[0]; }

    // The bytes already at hand, for a loop that reads them in place and
    // then consumes what it used with skip(); more come only from take().
    std::span<const std::uint8_t> buffered() const { return view_.subspan(pos_); }
    void skip(std::size_t n) { pos_ += n; }

private:
    ByteSource& source_;
    std::uint64_t next_; // the file offset just past view_
    std::size_t chunk_;
    std::span<const std::uint8_t> view_;
    std::size_t pos_ = 0;

    // A new piece from the first unconsumed byte on, at least n long. Out of
    // line, so that take() stays small in the RLE decoder's loop.
    [[gnu::noinline]] void refill(std::size_t n)
    {
        const std::uint64_t at = next_ - (view_.size() - pos_);
        const std::uint64_t left = source_.size() >= at ? source_.size() - at : 0;
        const std::size_t length = static_cast<std::size_t>(std::max<std::uint64_t>(n, std::min<std::uint64_t>(chunk_, left)));
        view_ = source_.view(at, length);
        pos_ = 0;
        next_ = at + length;
    }
};
