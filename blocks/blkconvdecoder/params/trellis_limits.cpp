#include "params/trellis_limits.h"

#include <cstdint>
#include <limits>

#include "params/decoder_errors.h"
#include "params/decoder_params.h"

namespace {

constexpr std::int64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();

// Every element of a trellis table has `entries` elements, each below `limit`.
template <class Fragment>
bool tableFits(SysObjAdaptorSFun* block, int index, std::int64_t entries, double limit) {
    const VELSimCommon::dspParam table(block, VELSimCommon::ProductPrefix::comm, index, Fragment());
    if (table.getNumberOfElements() != entries) {
        return false;
    }
    for (std::int64_t i = 0; i < entries; ++i) {
        const double value = table.getRealValueAsDouble(static_cast<int>(i));
        if (!(value >= 0.0 && value < limit)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkTrellisTableSize(SysObjAdaptorSFun* block) {
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    if ((numStates << k) > kMaxEntries) {
        raiseError<comm::system::trellisMemoryTooLarge>(block);
        return false;
    }
    return true;
}

bool checkTrellisTables(SysObjAdaptorSFun* block) {
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t entries = numStates << k;
    const double numOutputs = static_cast<double>(std::int64_t{1} << n);
    if (!tableFits<dspshared::systemmessagefragment::mapBlkTrellisOutputs>(block, kParamTrellisOutputs, entries,
                                                                            numOutputs) ||
        !tableFits<dspshared::systemmessagefragment::mapBlkTrellisNextStates>(block, kParamTrellisNextStates, entries,
                                                                               static_cast<double>(numStates))) {
        raiseError<comm::system::trellisNotConsistentWithParams>(block);
        return false;
    }
    return true;
}

bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block) {
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t b = readParam(block, kParamSoftBits);
    // b >= 15 reaches the ceiling for any n >= 1; below that 2^b fits easily.
    if (b >= 15 || n * ((std::int64_t{1} << b) - 1) >= kIntegerMetricCeiling) {
        raiseError<comm::system::softBitsTooWideForMetric>(block);
        return false;
    }
    return true;
}

bool checkTracebackRingSize(SysObjAdaptorSFun* block) {
    const std::int64_t depth = readParam(block, kParamTracebackDepth);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    if ((depth + 1) * numStates > kMaxEntries) {
        raiseError<comm::system::trellisMemoryTooLarge>(block);
        return false;
    }
    return true;
}
