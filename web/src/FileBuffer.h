#pragma once

// Room in the module's memory for a chosen file's bytes, which the page's
// script copies in, for the game's page and the checker's alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

class FileBuffer {
public:
    // Room for `size` bytes, what was there let go first; null when the
    // memory cannot be had. 32-bit memory holds less than 4 GiB, so a file
    // of that size or more is refused before any buffer is asked for (and
    // before its size is converted to a size_t it would not fit).
    std::uint8_t* allocate(double size)
    {
        reset();
        constexpr double largestFile = 4294967296.0;
        if (!(size >= 0 && size < largestFile))
            return nullptr;
        size_ = static_cast<std::size_t>(size);
        bytes_.reset(static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(size_, 1))));
        return bytes_.get();
    }
    void reset()
    {
        bytes_.reset();
        size_ = 0;
    }
    explicit operator bool() const { return bytes_ != nullptr; }
    std::uint8_t* data() const { return bytes_.get(); }
    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), bytes_ ? size_ : 0}; }

private:
    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t, FreeBytes> bytes_;
    std::size_t size_ = 0;
};
