// A replacement of the global operator new that fails the allocations of
// one size while that size is set, so that a test reaches a factory's
// allocation failure. Include it in exactly one file of a test program.
#pragma once

#include <cstdlib>
#include <new>

// Allocations of this many bytes fail while it is not 0.
inline std::size_t gFailingNewSize = 0;

void* operator new(std::size_t n) {
    if (gFailingNewSize != 0 && n == gFailingNewSize) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing form too (the standard library's temporary buffers use
// it), so every allocation and release of the program pairs malloc and free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gFailingNewSize != 0 && n == gFailingNewSize) return nullptr;
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
