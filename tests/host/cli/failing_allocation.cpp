// corvan, its memory running out at a chosen allocation. Every allocation
// after main has begun counts, through malloc, calloc, realloc, the aligned
// allocators and operator new alike (so a host library's C allocation fails
// as a C++ one does). From the environment:
//   CORVAN_FAIL_ALLOCATION=N        the N-th allocation fails, and every one
//                                   after it (without it none fails);
//   CORVAN_FAIL_ALLOCATION_ONCE=1   only the N-th fails, the rest succeed;
//   CORVAN_COUNT_ALLOCATIONS=PATH   the number of allocations made is written
//                                   to PATH when the program exits;
//   CORVAN_COUNT_FROM_OPENDIR=1     allocations count from the program's
//                                   first call of opendir on, not from main
//                                   (the first is then the one inside it).
// A test program: main is reached through --wrap=main. The allocations are
// passed on to the allocator that would have served them: the sanitizer's
// where the program runs under AddressSanitizer, the C library's otherwise.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
// AddressSanitizer's allocator, where the program has it.
void* __interceptor_malloc(std::size_t) __attribute__((weak));
void* __interceptor_calloc(std::size_t, std::size_t) __attribute__((weak));
void* __interceptor_realloc(void*, std::size_t) __attribute__((weak));
void* __interceptor_memalign(std::size_t, std::size_t) __attribute__((weak));
int __interceptor_posix_memalign(void**, std::size_t, std::size_t) __attribute__((weak));
void* __interceptor_aligned_alloc(std::size_t, std::size_t) __attribute__((weak));
}

namespace {

std::atomic<long> gCount{0};
long gFailAt = 0;  // 0: none fails
bool gOnce = false;
bool gCounting = false;
bool gFromOpendir = false;
char gCountPath[4096];

using Opendir = DIR* (*)(const char*);
Opendir gOpendir = nullptr;  // the one this program's opendir passes the call on to

// Counts an allocation; true where it must fail.
bool failsNow() {
    if (!gCounting) return false;
    const long n = gCount.fetch_add(1, std::memory_order_relaxed) + 1;
    return gFailAt > 0 && (gOnce ? n == gFailAt : n >= gFailAt);
}

void writeCount() {
    if (gCountPath[0] == '\0') return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld\n", gCount.load());
    const int fd = ::open(gCountPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::write(fd, text, static_cast<std::size_t>(n)) < 0) {
    }
    ::close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) {
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_malloc ? __interceptor_malloc(n) : __libc_malloc(n);
}

void* calloc(std::size_t count, std::size_t n) {
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_calloc ? __interceptor_calloc(count, n) : __libc_calloc(count, n);
}

void* realloc(void* p, std::size_t n) {
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_realloc ? __interceptor_realloc(p, n) : __libc_realloc(p, n);
}

void* memalign(std::size_t alignment, std::size_t n) {
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_memalign ? __interceptor_memalign(alignment, n) : __libc_memalign(alignment, n);
}

void* aligned_alloc(std::size_t alignment, std::size_t n) {
    if (failsNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_aligned_alloc ? __interceptor_aligned_alloc(alignment, n) : __libc_memalign(alignment, n);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    if (failsNow()) return ENOMEM;
    if (__interceptor_posix_memalign) return __interceptor_posix_memalign(out, alignment, n);
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

DIR* opendir(const char* path) {
    if (!gOpendir) gOpendir = reinterpret_cast<Opendir>(::dlsym(RTLD_NEXT, "opendir"));
    if (gFromOpendir) gCounting = true;
    return gOpendir(path);
}

int __real_main(int argc, char** argv);

int __wrap_main(int argc, char** argv) {
    if (const char* n = std::getenv("CORVAN_FAIL_ALLOCATION")) gFailAt = std::atol(n);
    if (const char* once = std::getenv("CORVAN_FAIL_ALLOCATION_ONCE")) gOnce = std::strcmp(once, "1") == 0;
    if (const char* path = std::getenv("CORVAN_COUNT_ALLOCATIONS")) {
        std::strncpy(gCountPath, path, sizeof gCountPath - 1);
        std::atexit(&writeCount);
    }
    if (const char* fromOpendir = std::getenv("CORVAN_COUNT_FROM_OPENDIR")) gFromOpendir = std::strcmp(fromOpendir, "1") == 0;
    if (!gOpendir) gOpendir = reinterpret_cast<Opendir>(::dlsym(RTLD_NEXT, "opendir"));  // before anything counts
    gCounting = !gFromOpendir;
    return __real_main(argc, argv);
}

}  // extern "C"

// operator new takes its memory from malloc above, so it fails where
// malloc does; operator delete gives it back to free.
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n == 0 ? 1 : n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n == 0 ? 1 : n); }
void* operator new(std::size_t n, std::align_val_t a) {
    void* p = nullptr;
    if (::posix_memalign(&p, static_cast<std::size_t>(a), n == 0 ? 1 : n) == 0) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    void* p = nullptr;
    return ::posix_memalign(&p, static_cast<std::size_t>(a), n == 0 ? 1 : n) == 0 ? p : nullptr;
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept { return ::operator new(n, a, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
