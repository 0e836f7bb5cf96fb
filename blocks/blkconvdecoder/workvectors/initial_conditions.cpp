// mdlInitializeConditions: state 0 starts with metric 0, every other state at
// the metric ceiling, and the traceback ring empty. The integer ceiling is
// 32767 unless the trellis and the soft width need more (metric_ceiling.h),
// found once at start. Run before the first step and again on every reset.
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "foundation/sfcn_cache.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "params/trellis_limits.h"
#include "runtime/VitDecBuiltInSFcnCache.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

template <class Metric>
void initDecoderState(Metric* stateMetric, Metric value, std::uint32_t* tbInput, std::uint32_t* tbState,
                      std::int32_t* tbPtr, std::int32_t numStates, std::int32_t depth) {
    stateMetric[0] = 0;
    for (std::int32_t s = 1; s < numStates; ++s) {
        stateMetric[s] = value;
    }
    *tbPtr = 0;
    const std::int64_t ring = (static_cast<std::int64_t>(depth) + 1) * numStates;
    if (ring > 0) {
        std::memset(tbInput, 0, static_cast<std::size_t>(ring) * sizeof(std::uint32_t));
        std::memset(tbState, 0, static_cast<std::size_t>(ring) * sizeof(std::uint32_t));
    }
}

template <class Metric>
void initMetrics(SysObjAdaptorSFun* block, Metric ceiling, std::uint32_t* tbInput, std::uint32_t* tbState,
                 std::int32_t* tbPtr, std::int32_t numStates, std::int32_t depth) {
    Metric* maxVal = static_cast<Metric*>(bsGetDWork(block, kDWorkMaxVal));
    Metric* stateMetric = static_cast<Metric*>(bsGetDWork(block, kDWorkStateMetric));
    if (maxVal == nullptr || stateMetric == nullptr) {
        return;
    }
    *maxVal = ceiling;
    initDecoderState(stateMetric, ceiling, tbInput, tbState, tbPtr, numStates, depth);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    if (isInputFixptNotInteger(block, 0) || prefersFixptDecoder(block)) {
        // The fixed-point decoder keeps its state in its own cache.
        auto* cache = static_cast<foundation::COMMSFcnCache*>(bsGetUserData(block));
        if (cache != nullptr) {
            cache->initializeConditions();
        }
        return;
    }
    const std::int32_t numStates = readParam(block, kParamNumStates);
    const std::int32_t depth = readParam(block, kParamTracebackDepth);
    const int decision = readParam(block, kParamDecisionType);
    auto* tbInput = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbInput));
    auto* tbState = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbState));
    auto* tbPtr = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkTbPtr));
    if (tbInput == nullptr || tbState == nullptr || tbPtr == nullptr) {
        return;
    }
    // The built-in decoder's cache (absent before start) forgets its traceback chain.
    if (auto* cache = static_cast<foundation::COMMSFcnCache*>(bsGetUserData(block)); cache != nullptr) {
        cache->initializeConditions();
    }
    if (decision == kUnquantized) {
        if (VELSimCommon::isInputSingle(block, 0)) {
            initMetrics<float>(block, FLT_MAX, tbInput, tbState, tbPtr, numStates, depth);
        } else {
            initMetrics<double>(block, DBL_MAX, tbInput, tbState, tbPtr, numStates, depth);
        }
    } else {
        // The cache that start made holds the ceiling; before start it is found here.
        const auto* builtIn = static_cast<const VitDecBuiltInSFcnCache*>(bsGetUserData(block));
        const std::int32_t ceiling =
            builtIn != nullptr ? builtIn->metricCeiling()
                               : integerMetricCeiling(trellisReachOf(block), readParam(block, kParamCodedBits),
                                                      softBitsOrOne(block));
        initMetrics<std::int32_t>(block, ceiling, tbInput, tbState, tbPtr, numStates, depth);
    }
}
