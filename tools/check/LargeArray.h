#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace check {

// A fixed-size array for the per-pixel tables of a check. A large one asks
// for transparent huge pages: the searches jump between rows, and with 4 KiB
// pages every row of a large picture is a page of its own, so the address
// translations, not the reads, would set the pace.
template <typename T>
class LargeArray {
public:
    LargeArray(std::size_t size, T fill) : size_(size), data_(allocate(size))
    {
        std::fill_n(data_.get(), size, fill);
    }

    std::size_t size() const { return size_; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

private:
    static constexpr std::size_t hugePage = std::size_t{2} << 20;

    struct Free {
        void operator()(T* p) const noexcept { ::operator delete[](p, std::align_val_t{hugePage}); }
    };

    static std::unique_ptr<T[], Free> allocate(std::size_t size)
    {
        const std::size_t bytes = std::max<std::size_t>(size, 1) * sizeof(T);
        // Throws std::bad_alloc, as a vector would.
        T* p = static_cast<T*>(::operator new[](bytes, std::align_val_t{hugePage}));
#ifdef MADV_HUGEPAGE
        if (bytes >= 2 * hugePage) // only advice: without it the pages are small
            ::madvise(p, bytes / hugePage * hugePage, MADV_HUGEPAGE);
#endif
        return std::unique_ptr<T[], Free>(p);
    }

    std::size_t size_;
    std::unique_ptr<T[], Free> data_;
};

} // namespace check
