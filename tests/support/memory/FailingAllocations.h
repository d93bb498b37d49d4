#pragma once

#include <cstddef>

namespace test_support {

// While it stands, allocations through operator new on this thread fail (throwing std::bad_alloc, or
// giving null for the nothrow forms) once `allowed` of them have been made. Binaries that use it link
// tests/support/memory/FailingAllocations.cpp, which replaces the global operator new and delete.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t allowed = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many allocations have failed so far.
    std::size_t failed() const;
};

}  // namespace test_support
