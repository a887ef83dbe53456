#pragma once

#include "game/system/System.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>

namespace check {

// A fixed-size array for the per-pixel tables of a check, in the game's
// large-block memory: the searches jump between rows, and with small pages
// every row of a large picture would be a page of its own, so the address
// translations, not the reads, would set the pace.
template <typename T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // Throws std::bad_alloc, as a vector would.
    LargeArray(std::size_t size, T fill)
        : size_(size), block_(sys::MemoryBlock::allocate(std::max<std::size_t>(size, 1) * sizeof(T)))
    {
        if (!block_.data())
            throw std::bad_alloc();
        std::fill_n(data(), size, fill);
    }
    // Not filled, for a table whose every element is written before it is read.
    explicit LargeArray(std::size_t size)
        : size_(size), block_(sys::MemoryBlock::allocate(std::max<std::size_t>(size, 1) * sizeof(T)))
    {
        if (!block_.data())
            throw std::bad_alloc();
    }

    std::size_t size() const { return size_; }
    T* data() { return static_cast<T*>(block_.data()); }
    const T* data() const { return static_cast<const T*>(block_.data()); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }

private:
    std::size_t size_;
    sys::MemoryBlock block_;
};

} // namespace check
