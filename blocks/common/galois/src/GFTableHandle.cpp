// One acquisition of the table cache.
#include <memory>

#include "galois/GFTableHandle.h"

// The scratch array comes before the registry is acquired, so a failed allocation leaves no user
// counted; the unique_ptr frees it if the lookup throws.
GFTableHandle::GFTableHandle(int32_t s_, int32_t m_, int32_t p_) {
    std::unique_ptr<int32_t[]> ownedScratch(new int32_t[static_cast<std::size_t>(s_ > 0 ? s_ : 0)]);
    GFTableRegistry* reg = GFTableRegistry::acquire();
    try {
        table = reg->lookup(m_, p_);
        if (table != nullptr && (table->m != m_ || table->primitivePolynomial != p_)) table = reg->lookup(m_, p_);
    } catch (...) {
        GFTableRegistry::release();
        throw;
    }
    scratch = ownedScratch.release();
    registry = reg;
    s = s_;
    m = m_;
    primitivePolynomial = p_;
}

GFTableHandle::~GFTableHandle() {
    // The registry owns the tables; the handle only drops its pointer.
    table = nullptr;
    delete[] scratch;
    scratch = nullptr;
    GFTableRegistry::release();
}
