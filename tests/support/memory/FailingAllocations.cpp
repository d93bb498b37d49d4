/*
 * Replaces the global operator new and delete for the whole binary: every allocation passes a
 * per-thread gate and then malloc or aligned_alloc, and every delete form calls free. A
 * FailingAllocations object arms the gate for its thread with a count of allocations still
 * allowed; once it runs out, throwing forms raise std::bad_alloc and nothrow forms give null.
 * Destroying the object disarms the gate.
 */
#include "tests/support/memory/FailingAllocations.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The allocations this thread may still make before they fail; failing is off when not armed. Each
// thread has its own, so that a failure armed by a test reaches no other thread's allocations.
struct Failing {
    bool armed = false;
    std::size_t allowed = 0;
    std::size_t failed = 0;
};
thread_local Failing failing;

// With allowed 2, the first two allocations pass, the third and every later one fail, and failed
// counts each refusal.
bool mayAllocate() {
    if (!failing.armed) return true;
    if (failing.allowed > 0) {
        --failing.allowed;
        return true;
    }
    ++failing.failed;
    return false;
}

void* allocate(std::size_t size) {
    if (!mayAllocate()) return nullptr;
    // A zero-size request takes one byte, so a null from malloc never means a successful empty
    // allocation.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (!mayAllocate()) return nullptr;
    const auto bytes = static_cast<std::size_t>(alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up,
    // to at least one byte: 10 bytes at 16 take 16, 40 take 48.
    return std::aligned_alloc(bytes, (std::max<std::size_t>(size, 1) + bytes - 1) / bytes * bytes);
}

void* allocateOrThrow(std::size_t size) {
    if (void* pointer = allocate(size)) return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* pointer = allocateAligned(size, alignment)) return pointer;
    throw std::bad_alloc();
}

// Kept out of line: inlined into a caller that also sees the matching operator new, GCC takes the
// free() here for a mismatch.
[[gnu::noinline]] void release(void* pointer) noexcept {
    std::free(pointer);
}

}  // namespace

namespace test_support {

FailingAllocations::FailingAllocations(std::size_t allowed) {
    // Overwrites any counts already armed on this thread; the destructor clears them back to
    // disarmed and zero, whichever object set them.
    failing = {true, allowed, 0};
}

FailingAllocations::~FailingAllocations() {
    failing = {};
}

std::size_t FailingAllocations::failed() const {
    return failing.failed;
}

}  // namespace test_support

// Throwing forms turn a refused or failed allocation into std::bad_alloc; nothrow forms pass the
// null on.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
// Every delete form frees through one helper; the size and alignment it is given are ignored, as
// free needs neither.
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    release(pointer);
}
