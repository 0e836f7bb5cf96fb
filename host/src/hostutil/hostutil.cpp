#include "hostutil/hostutil.h"

#include <cstdlib>
#include <limits>

void* utCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    if (count == 0 || size == 0) return std::calloc(1, 1);
    return std::calloc(count, size);
}

void utFree(void* p) { std::free(p); }
