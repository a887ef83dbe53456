/*
 * Replaces the global operator new and delete with versions built on the C library's allocation,
 * so that the bytes in use can be counted. All forms end in allocate or release, which keep the
 * live total at all times; the peak and the largest request are recorded only while an
 * AllocationScope is open. The scope's constructor resets those marks and its destructor stops the
 * recording. The counters belong to the whole program, so scopes must not overlap, and allocations
 * by other threads count too.
 */
#include "AllocationTracker.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

// Replaces the global allocation functions of this test program. Each block
// carries its size in front of it, so that frees can be counted too.
namespace {

// A full maximum alignment rather than just the size field, so that a block after this header is
// as aligned as what malloc returned.
constexpr std::size_t headerBytes = alignof(std::max_align_t);

std::atomic<bool> tracking{false};
// Kept up outside scopes as well, since a block allocated before a scope may be freed inside it.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> startLive{0};
std::atomic<std::size_t> peakLive{0};
std::atomic<std::size_t> largestRequest{0};

#ifdef _WIN32
// Windows' C library has no aligned_alloc; its aligned blocks have a free of
// their own.
void* alignedAlloc(std::size_t align, std::size_t size) { return _aligned_malloc(size, align); }
// This must choose by the same test as allocate, because each kind of block has to go back to its
// own free function.
void freeBlock(void* base, std::size_t align) { align > headerBytes ? _aligned_free(base) : std::free(base); }
#else
void* alignedAlloc(std::size_t align, std::size_t size) { return std::aligned_alloc(align, size); }
void freeBlock(void* base, std::size_t) { std::free(base); }
#endif

// The size sits just before the block handed out; aligned blocks keep a
// whole alignment in front so that the block stays aligned.
void* allocate(std::size_t size, std::size_t align = headerBytes) noexcept
{
    const std::size_t front = std::max(align, headerBytes);
    // Rounded up to a multiple of the alignment, as aligned_alloc may demand. For 100 bytes
    // aligned to 64, front is 64 and the total is 227 / 64 * 64 = 192.
    const std::size_t total = (size + front + align - 1) / align * align;
    auto* base = static_cast<unsigned char*>(align > headerBytes ? alignedAlloc(align, total) : std::malloc(size + front));
    if (!base)
        return nullptr;
    unsigned char* block = base + front;
    reinterpret_cast<std::size_t*>(block)[-1] = size;
    // fetch_add returns the total before the addition, so size is added again to get the new one.
    const std::size_t now = live.fetch_add(size) + size;
    if (tracking.load()) {
        std::size_t seen = peakLive.load();
        // A failed exchange reloads seen, so the loop ends once this total is stored or another
        // thread has stored one at least as high.
        while (now > seen && !peakLive.compare_exchange_weak(seen, now)) {
        }
        std::size_t big = largestRequest.load();
        while (size > big && !largestRequest.compare_exchange_weak(big, size)) {
        }
    }
    return block;
}

void release(void* p, std::size_t align = headerBytes) noexcept
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p);
    // The size must be read before the block is freed, since the header goes with it.
    live.fetch_sub(reinterpret_cast<std::size_t*>(block)[-1]);
    // Steps back over the same front that allocate added, so align must match the one used for the
    // allocation.
    freeBlock(block - std::max(align, headerBytes), align);
}

void* allocateOrThrow(std::size_t size, std::size_t align = headerBytes)
{
    if (void* p = allocate(size, align))
        return p;
    throw std::bad_alloc();
}

} // namespace

AllocationScope::AllocationScope()
{
    // The peak starts at the live total, so peak() cannot go below zero even if the scope only
    // frees. Tracking is switched on last, once the marks are reset.
    startLive = live.load();
    peakLive = live.load();
    largestRequest = 0;
    tracking = true;
}

AllocationScope::~AllocationScope() { tracking = false; }

std::size_t AllocationScope::largest() const { return largestRequest.load(); }
std::size_t AllocationScope::peak() const { return peakLive.load() - startLive.load(); }

// These forms have to be replaced together: release expects a header that only allocate writes.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size passed in is ignored; the one in the header is what was counted.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
// The alignment has to be passed on, as it decides both where the underlying block begins and how
// it is freed.
void operator delete(void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept
{
    release(p, static_cast<std::size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept
{
    release(p, static_cast<std::size_t>(a));
}
