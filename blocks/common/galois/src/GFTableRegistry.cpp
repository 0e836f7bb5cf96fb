// The process-wide table cache of this deliverable.
#include "galois/GFTableRegistry.h"

GFTableRegistry* registryInstance = nullptr;
int32_t registryUsers = 0;

GFTableRegistry* GFTableRegistry::acquire() {
    ++registryUsers;
    if (registryInstance == nullptr) {
        auto* registry = new GFTableRegistry();
        registryInstance = registry;
    }
    return registryInstance;
}

void GFTableRegistry::release() {
    // The last user is not counted down here: deleting the registry does that in its destructor.
    // With two users, the first release takes the count from 2 to 1 and the second deletes.
    if (registryUsers != 1) {
        --registryUsers;
    } else if (registryInstance != nullptr) {
        delete registryInstance;
    }
}

GFTables* GFTableRegistry::lookup(int32_t m, int32_t p) {
    const auto key = std::make_pair(m, p);
    const auto found = tables_.find(key);
    if (found != tables_.end()) return found->second;
    auto* tables = new GFTables(m, p);
    // Until the map holds the new tables nothing else owns them, so a failed insertion must free
    // them here.
    try {
        tables_.emplace(key, tables);
    } catch (...) {
        delete tables;
        throw;
    }
    return tables;
}

GFTableRegistry::GFTableRegistry() { registryInstance = nullptr; }

GFTableRegistry::~GFTableRegistry() {
    --registryUsers;
    // The tables go only when this decrement reaches zero.
    if (registryUsers == 0) {
        for (auto& entry : tables_) delete entry.second;
        tables_.clear();
        registryInstance = nullptr;
    }
}
