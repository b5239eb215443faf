// Counts every heap allocation of the benchmark program that includes it
// (include it in exactly one source file of a program), so that figures can
// show how many allocations a value costs once the code is warm.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> allocations{0};
inline long AllocationCount() { return allocations.load(); }
} // namespace bench

void *operator new(std::size_t size) {
  ++bench::allocations;
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
// The replacement pair allocates with malloc, so free is the match here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
