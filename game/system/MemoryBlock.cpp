#include "System.h"

#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace sys {

// Large blocks are aligned alike on every system, so pictures and the
// checker's tables line up the same way. Where the system takes advice on
// huge pages it gets it; Windows gives them only with a privilege the player
// does not have, so there the alignment is all there is to it.
MemoryBlock MemoryBlock::allocate(std::size_t bytes) noexcept
{
    if (bytes == 0)
        return {};
    const bool huge = isLarge(bytes);
    void* data = huge ? ::operator new[](bytes, std::align_val_t{hugePage}, std::nothrow)
                      : ::operator new[](bytes, std::nothrow);
    if (!data)
        return {};
#ifdef MADV_HUGEPAGE
    if (huge) // only advice: without it the pages are small
        ::madvise(data, bytes / hugePage * hugePage, MADV_HUGEPAGE);
#endif
    return MemoryBlock(data, bytes);
}

void MemoryBlock::release(void* data, std::size_t bytes) noexcept
{
    if (!data)
        return;
    if (isLarge(bytes))
        ::operator delete[](data, std::align_val_t{hugePage});
    else
        ::operator delete[](data);
}

} // namespace sys
