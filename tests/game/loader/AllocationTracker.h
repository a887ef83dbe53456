#pragma once

#include <cstddef>

// Counts what operator new hands out while a scope is open, so tests can
// show that a hostile header allocates nothing large and that a load holds
// no second copy of the picture.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t largest() const; // the largest single request
    std::size_t peak() const;    // the most bytes live at once, above those live at the start
};
