// The run-time cache of the integrate-and-dump block: views of the input,
// the output and the accumulator work vectors, the int32 counters, the
// sizes, and the step chosen once at start. In is the read-only view type
// of the input, Out the writable view type of everything else: Fltpt over
// double, single or their complex forms, or Fixpt for fixed point (and for
// floating input with min/max/overflow logging).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "runtime/MultiRateDSPSFcnCache.h"

namespace VELDSPFixpt {
class Fixpt;
}

template <class In, class Out>
class IntegDumpSFcnCache : public MultiRateDSPSFcnCache {
public:
    using Step = void (*)(IntegDumpSFcnCache* cache, int taskId);

    IntegDumpSFcnCache() = default;
    // Frees the views (after merging the fixed-point logs).
    ~IntegDumpSFcnCache() override {
        mergeLogs();
        delete input;
        delete cumsum;
        delete tmpAcc;
        delete lastInteg;
        delete output;
    }

    void outputs(int taskId) override { step(this, taskId); }

    In* input = nullptr;
    Out* lastInteg = nullptr;
    Out* cumsum = nullptr;
    Out* tmpAcc = nullptr;  // one element of own storage
    Out* output = nullptr;
    std::int32_t* integCntr = nullptr;
    std::int32_t* offsetCntr = nullptr;
    std::int32_t* samplesOffset = nullptr;  // frame input only
    std::int32_t* frameOffset = nullptr;    // frame input only
    std::int32_t* chanOffset = nullptr;     // frame input only
    std::int32_t N = 0;
    std::int32_t offset = 0;
    std::int32_t inRows = 0;
    std::int32_t channels = 0;
    std::int32_t outRows = 0;
    std::int32_t inSampleTimeIndex = 0;
    std::int32_t outSampleTimeIndex = 0;
    bool onePerPeriod = true;
    SysObjAdaptorSFun* block = nullptr;
    Step step = nullptr;

private:
    // The fixed-point instance publishes merged statistics; the others none.
    void mergeLogs() {}
};

using IntegDumpFixptCache = IntegDumpSFcnCache<const VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt>;

template <>
void IntegDumpFixptCache::mergeLogs();
