/*
 * Wraps the memory pool for operand lists and raw blocks. A list owns its buffer from constructor
 * to destructor, while raw blocks must be recycled by the caller, with the pool's fast or debug
 * form chosen by a flag.
 */
#include <cstring>

#include "cgctx/commCGCtx.h"

namespace {

constexpr long long kPointerBytes = static_cast<long long>(sizeof(CG_Obj*));

}  // namespace

PoolNodeList::PoolNodeList(MemPool_struct* listPool, std::int32_t listCount)
    : CG::Array<CG_Obj*>{listPool, listCount, nullptr, nullptr} {
    // Both pointers stay null here, so the destructor has nothing to return.
    if (listCount == 0) {
        return;
    }
    // A negative count asks for the largest block, which the pool refuses.
    const long long len = listCount < 0 ? -1 : listCount * kPointerBytes;
    // Two operands take 16 bytes where pointers have 8. owned keeps the address for the
    // destructor, while items is used for access.
    owned = static_cast<CG_Obj**>(mempool_alloc_fast(pool, len));
    items = owned;
}

PoolNodeList::~PoolNodeList() {
    if (owned != nullptr) {
        mempool_recycle_fast(pool, -1, owned);
    }
}

void* poolAlloc(MemPool_struct* pool, long long len, bool fast, bool zero, const char* file, int line) {
    if (len == 0) {
        return nullptr;
    }
    void* p = fast ? mempool_alloc_fast(pool, len) : mempool_alloc_debug(pool, len, file, line);
    // A negative length would turn into a huge size_t in memset, so it is excluded along with a
    // failed allocation.
    if (zero && p != nullptr && len > 0) {
        std::memset(p, 0, static_cast<std::size_t>(len));
    }
    return p;
}

void* poolAllocInto(long long len, MemPool_struct* pool, void** out, bool fast, bool zero, const char* file,
                    int line) {
    void* p = poolAlloc(pool, len, fast, zero, file, line);
    // The result is stored even when it is null, so the target does not keep an old pointer.
    if (out != nullptr) {
        *out = p;
    }
    return p;
}

void poolRecycle(MemPool_struct* pool, long long size, void* p, bool fast, const char* file, int line) {
    if (p == nullptr) {
        return;
    }
    if (fast) {
        mempool_recycle_fast(pool, size, p);
    } else {
        mempool_recycle_debug(pool, size, p, file, line);
    }
}

void poolRecycleUnsized(MemPool_struct* pool, void* p, bool fast, const char* file, int line) {
    // Size -1 stands for an unknown length, as in the list destructor.
    poolRecycle(pool, -1, p, fast, file, line);
}
