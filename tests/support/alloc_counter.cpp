/*
 * Replaces the program's global new and delete with versions over malloc and free that count.
 * Every form of new goes through one of two helpers, which add one to the calling thread's
 * counter; the throwing forms then turn null into bad_alloc, and the nothrow forms hand it back.
 * Deletes leave the counter alone, so a test compares two readings.
 */
#include "support/alloc_counter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// One counter per thread needs no lock, and its constant start value needs no code to run before
// the first allocation.
thread_local long allocations = 0;

void* Allocate(std::size_t size) noexcept {
    ++allocations;
    // malloc(0) may return null, which OrThrow would take for a failure.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    ++allocations;
    // posix_memalign refuses an alignment below the size of a pointer: with 8-byte pointers, 4 is
    // raised to 8.
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    void* p = nullptr;
    return ::posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}

void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// Counting replacements of every global allocation function. Each form is
// replaced, so that whatever new a library uses meets the delete it frees
// with: all of them take memory from malloc and give it back with free (a
// sanitizer build checks that they pair).
void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
// Calls the helper directly and not the single-object new, so an array counts once.
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace kwtest {

long AllocationsOnThisThread() { return allocations; }

}  // namespace kwtest
