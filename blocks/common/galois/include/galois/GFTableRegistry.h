// The process-wide cache of field tables, keyed by (m, primitive polynomial).
// One registry at most exists; it lives while registryUsers > 0 and frees
// every table object when the last user releases it. Not thread-safe: users
// acquire and release it within one callback.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "galois/GFTables.h"

class GFTableRegistry {
public:
    // One more user; creates the registry when there is none.
    static GFTableRegistry* acquire();
    // One user fewer; the last one destroys the registry and its tables.
    static void release();

    // The tables of (m, p), built and entered on first use.
    GFTables* lookup(int32_t m, int32_t p);

    GFTableRegistry();
    ~GFTableRegistry();
    GFTableRegistry(const GFTableRegistry&) = delete;
    GFTableRegistry& operator=(const GFTableRegistry&) = delete;

private:
    std::map<std::pair<int32_t, int32_t>, GFTables*> tables_;
};

// The cache variables, one pair per deliverable (zero at load).
extern GFTableRegistry* registryInstance;
extern int32_t registryUsers;
