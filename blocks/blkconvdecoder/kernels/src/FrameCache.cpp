/*
 * Creates, frees and invalidates the data a decoder block keeps between frames, so that the
 * trellis test and branch tables are not redone per frame. decodeFrame also works without a cache,
 * so a failed allocation returns null.
 */
#include <new>

#include "FrameCacheData.h"
#include "vitdec/VitDecRecord.h"

using namespace vitdec;

VitDecFrameCache* createVitDecFrameCache(const VitDecRecord& r)
{
    auto* cache = new (std::nothrow) VitDecFrameCache();
    if (cache == nullptr) {
        return nullptr;
    }
    const int32_t S = r.numStates;
    cache->shiftPath = r.nextStateTable != nullptr && r.outputTable != nullptr &&
                       qualifiesForShiftPath(S, r.numUncodedBits, r.nextStateTable);
    if (cache->shiftPath) {
        cache->branches.load(S, r.outputTable);
        // The ceiling is checked each frame; only the shape decides here.
        if (ShortMetricPath::fits(S, r.numCodedBits, r.tracebackDepth, 32767)) {
            cache->shortPath.emplace(S, r.numCodedBits, r.tracebackDepth, r.outputTable, r.tbState, r.tbInput);
        }
    }
    return cache;
}

void destroyVitDecFrameCache(VitDecFrameCache* cache)
{
    delete cache;
}

void forgetVitDecRing(VitDecFrameCache* cache)
{
    if (cache != nullptr) {
        // Both records describe ring contents, so they must be dropped whenever the ring is
        // rewritten from outside.
        cache->chain.valid = false;
        if (cache->shortPath) {
            cache->shortPath->forgetRing();
        }
    }
}
