// The test program's counting allocator: every form of new counts once and
// pairs with every form of delete (a sanitizer build checks the pairing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "support/alloc_counter.h"

namespace {

struct alignas(64) Wide {
    unsigned char bytes[64];
};

// Keeps the compiler from leaving out an allocation whose memory is unused.
template <class T>
T* Used(T* p) {
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

TEST(AllocCounter, EveryFormOfNewCountsOnceAndFreesWithItsDelete) {
    const long before = kwtest::AllocationsOnThisThread();
    delete Used(new int(1));
    delete[] Used(new int[3]);
    ::operator delete(::operator new(16, std::nothrow), std::nothrow);
    ::operator delete[](::operator new[](16, std::nothrow), std::nothrow);
    Wide* w = Used(new Wide);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
    delete w;
    Wide* ws = Used(new Wide[2]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ws) % 64, 0u);
    delete[] ws;
    void* a = ::operator new(10, std::align_val_t(128), std::nothrow);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 128, 0u);
    ::operator delete(a, std::align_val_t(128), std::nothrow);
    ::operator delete[](::operator new[](10, std::align_val_t(32), std::nothrow), std::align_val_t(32), std::nothrow);
    ::operator delete(::operator new(8), std::size_t(8));
    ::operator delete(::operator new(8, std::align_val_t(64)), std::size_t(8), std::align_val_t(64));
    EXPECT_EQ(kwtest::AllocationsOnThisThread() - before, 10);
}

TEST(AllocCounter, TheStandardLibrarysTemporaryBuffersPairToo) {
    // std::stable_sort takes its buffer with the nothrow new.
    std::vector<int> v(5000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = int((i * 7919) % 1000);
    const long before = kwtest::AllocationsOnThisThread();
    std::stable_sort(v.begin(), v.end());
    EXPECT_GT(kwtest::AllocationsOnThisThread(), before);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

}  // namespace
