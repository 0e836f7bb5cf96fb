// corvan, its memory running out at a chosen allocation: from the N-th
// allocation through operator new after main has begun, every one fails
// (N from the environment variable CORVAN_FAIL_ALLOCATION; without it none
// fails). A test program: main is reached through --wrap=main.
#include <cstdlib>
#include <new>

namespace {
long gFailFrom = 0;  // 0: none fails
long gCount = 0;
bool gCounting = false;
}  // namespace

extern "C" int __real_main(int argc, char** argv);

extern "C" int __wrap_main(int argc, char** argv) {
    if (const char* n = std::getenv("CORVAN_FAIL_ALLOCATION")) gFailFrom = std::atol(n);
    gCounting = true;
    return __real_main(argc, argv);
}

void* operator new(std::size_t n) {
    if (gCounting && gFailFrom > 0 && ++gCount >= gFailFrom) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
