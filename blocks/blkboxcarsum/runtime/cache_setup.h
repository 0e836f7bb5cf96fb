// What every cache instance fills in the same way: counters, sizes, flags
// and the step, from the block's final sizes.
#pragma once

#include "callbackbridge/bs.h"
#include "params/boxcar_params.h"
#include "runtime/integ_dump_kernels.h"
#include "workvectors/work_vector_layout.h"

namespace boxcar {

template <class In, class Out>
void fillCounterViewsAndSizes(IntegDumpSFcnCache<In, Out>& c, SysObjAdaptorSFun* block) {
    using sysobj::bsGetDWork;
    c.integCntr = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkIntegCntr));
    c.offsetCntr = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkOffsetCntr));
    c.N = readPeriod(block);
    c.offset = readScalarOffset(block);
    c.inRows = inputRows(block);
    c.channels = inputChannels(block);
    c.outRows = outputRows(block);
    if (c.inRows > 1) {
        c.samplesOffset = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkSamplesOffset));
        c.frameOffset = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkFrameOffset));
        c.chanOffset = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkChanOffset));
    }
    c.inSampleTimeIndex = sysobj::bsGetInputPortSampleTimeIndex(block, 0);
    c.outSampleTimeIndex = sysobj::bsGetOutputPortSampleTimeIndex(block, 0);
    c.onePerPeriod = isOnePerPeriod(block);
    c.block = block;
    c.step = chooseStep<In, Out>(c.inRows);
}

// Replaces the block's cache: the one a previous start stored is deleted.
void storeCache(SysObjAdaptorSFun* block, MultiRateDSPSFcnCache* cache);

}  // namespace boxcar
