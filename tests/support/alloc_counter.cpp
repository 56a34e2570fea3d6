#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long allocations = 0;
}

// Counting replacements of the global allocation functions; the other forms
// (arrays, nothrow, sized delete) lead to these in the standard library.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kwtest {

long AllocationsOnThisThread() { return allocations; }

}  // namespace kwtest
