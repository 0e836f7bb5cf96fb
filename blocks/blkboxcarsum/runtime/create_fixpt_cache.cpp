// The fixed-point cache: views made by the value library over the ports and
// the accumulator work vectors, in the formats and modes of the dialog; on
// deletion the statistics of cumsum and then of the output are merged by
// label before the views go.
#include <memory>
#include <new>

#include "foundation/minmax_log_merge.h"
#include "runtime/cache_factories.h"
#include "runtime/cache_setup.h"
#include "runtime/integ_dump_attributes.h"
#include "velnumeric/FixptFactory.h"

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

// Both calls fill one collector, so entries of the two views that share a label meet in the same
// map.
template <>
void IntegDumpFixptCache::mergeLogs() {
    MinMaxLogMap collector;
    mergeMinMaxOverflowLogs(cumsum, collector, true);
    mergeMinMaxOverflowLogs(output, collector, true);
}

namespace boxcar {

namespace {

// Fallback modes for a port whose type is not fixed point; for a fixed-point port the dialog's
// modes replace them.
constexpr int kDefaultOverflow = 0;
constexpr int kDefaultRounding = 3;

Fixpt* dworkView(const DSPDataAttributesHandle& handle, SysObjAdaptorSFun* block, int index) {
    return FixptFactory::createFixpt(handle, sysobj::bsGetDWork(block, index), sysobj::bsGetDWorkWidth(block, index));
}

}  // namespace

void createIntegDumpFixptCache(SysObjAdaptorSFun* block) {
    // An empty handle to be assigned by the next call, which leaves it untouched when it returns
    // false.
    DSPDataAttributesHandle accumHandle{VELDSPFixpt::DSPDataAttributesFields{}};
    if (!makeIntegDumpAccumulatorAttributes(block, accumHandle)) {
        return;
    }
    // The four zeros ask for default formats: a zero product word length is replaced by the
    // accumulator setting's for types above single.
    const DSPDataAttributesHandle inputHandle = makeIntegDumpInputAttributes(
        block, "Input", 0, 0, 0, 0, "Product output", "Accumulator", kDefaultOverflow, kDefaultRounding);
    const DSPDataAttributesHandle outputHandle = makeIntegDumpOutputAttributes(
        block, "Output", 0, 0, 0, 0, "Product output", "Accumulator", kDefaultOverflow, kDefaultRounding);
    // Building the port handles can read the accumulator setting and leave an error pending, so
    // this is tested before any view exists.
    if (errorPending(block)) {
        return;
    }
    auto cache = std::make_unique<IntegDumpFixptCache>();
    cache->input = FixptFactory::createFixpt(inputHandle, sysobj::bsGetInputPortSignal(block, 0),
                                             sysobj::bsGetInputPortWidth(block, 0), true);
    cache->output = FixptFactory::createFixpt(outputHandle, sysobj::bsGetOutputPortSignal(block, 0),
                                              sysobj::bsGetOutputPortWidth(block, 0));
    cache->cumsum = dworkView(accumHandle, block, kDWorkCumsum);
    // The only value here with no port or work vector behind it: integrateChannel loads it from
    // lastInteg at the start of each channel, so nothing in it has to survive a step.
    cache->tmpAcc = FixptFactory::createFixpt(accumHandle, 1, 0);
    cache->lastInteg = dworkView(accumHandle, block, kDWorkLastInteg);
    // A missing view becomes bad_alloc, which buildCache catches and reports; the unique_ptr
    // deletes the partly filled cache on the way out.
    if (cache->input == nullptr || cache->output == nullptr || cache->cumsum == nullptr || cache->tmpAcc == nullptr ||
        cache->lastInteg == nullptr) {
        throw std::bad_alloc();
    }
    fillCounterViewsAndSizes(*cache, block);
    // Ownership passes to the block's user data only once the cache is complete.
    storeCache(block, cache.release());
}

}  // namespace boxcar
