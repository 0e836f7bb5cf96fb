#include "params/trellis_limits.h"

#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "params/decoder_errors.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "foundation/data_type_helpers.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

constexpr std::int64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();

// Every element of the table is below `limit`; the table is S rows by 2^k
// columns (its shape is tested first, by the caller).
template <class Fragment>
bool tableValuesFit(SysObjAdaptorSFun* block, int index, std::int64_t entries, double limit) {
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

// S rows by 2^k columns, nothing beyond the second dimension.
bool hasTrellisShape(SysObjAdaptorSFun* block, int index, std::int64_t numStates, std::int64_t numInputs) {
    const yxArray_tag* table = sysobj::bsGetSFcnParam(block, index);
    if (table == nullptr) {
        return false;
    }
    const std::size_t numDims = yxGetNumberOfDimensions(table);
    const std::size_t* dims = yxGetDimensions(table);
    for (std::size_t i = 2; i < numDims; ++i) {
        if (dims[i] != 1) {
            return false;
        }
    }
    return numDims >= 2 && static_cast<std::int64_t>(dims[0]) == numStates &&
           static_cast<std::int64_t>(dims[1]) == numInputs;
}

template <class Fragment>
bool checkTableShape(SysObjAdaptorSFun* block, int index, std::int64_t numStates, std::int64_t numInputs) {
    if (!hasTrellisShape(block, index, numStates, numInputs)) {
        raiseError<comm::system::trellisTableWrongShape>(block, Fragment().text());
        return false;
    }
    return true;
}

}  // namespace

bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    if (value != nullptr && yxIsSparse(value)) {
        raiseError<velshared::system::paramCheckFailed>(block, field.text(), std::string("a full (not sparse) array"));
        return false;
    }
    return true;
}

bool checkTrellisTableSize(SysObjAdaptorSFun* block) {
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    if ((numStates << k) > kMaxEntries) {
        raiseError<comm::system::trellisMemoryTooLarge>(block);
        return false;
    }
    if ((numStates << k) > kMaxTrellisEntries) {
        raiseError<comm::system::decoderSizeTooLarge>(block, fragment::mapBlkNumberOfTrellisStates().text(),
                                                      kMaxTrellisEntries >> k);
        return false;
    }
    return true;
}

bool checkTrellisTablesFull(SysObjAdaptorSFun* block) {
    return checkParamIsFull(block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) &&
           checkParamIsFull(block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates());
}

bool checkTrellisTables(SysObjAdaptorSFun* block) {
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t numInputs = std::int64_t{1} << k;
    const std::int64_t entries = numStates << k;
    if (!checkTableShape<fragment::mapBlkTrellisOutputs>(block, kParamTrellisOutputs, numStates, numInputs) ||
        !checkTableShape<fragment::mapBlkTrellisNextStates>(block, kParamTrellisNextStates, numStates, numInputs)) {
        return false;
    }
    const double numOutputs = static_cast<double>(std::int64_t{1} << n);
    if (!tableValuesFit<fragment::mapBlkTrellisOutputs>(block, kParamTrellisOutputs, entries, numOutputs) ||
        !tableValuesFit<fragment::mapBlkTrellisNextStates>(block, kParamTrellisNextStates, entries,
                                                           static_cast<double>(numStates))) {
        raiseError<comm::system::trellisNotConsistentWithParams>(block);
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
    if ((depth + 1) * numStates > kMaxTracebackEntries) {
        raiseError<comm::system::decoderSizeTooLarge>(block, fragment::mapBlkTracebackDepth().text(),
                                                      kMaxTracebackEntries / numStates - 1);
        return false;
    }
    return true;
}

bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block, bool fixedPoint) {
    const std::int64_t b = readParam(block, kParamSoftBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        raiseError<comm::system::softBitsTooWideForMetric>(block);
        return false;
    }
    if (!fixedPoint) {
        if (n * ((std::int64_t{1} << b) - 1) >= kIntegerMetricCeiling) {
            raiseError<comm::system::softBitsTooWideForMetric>(block);
            return false;
        }
        return true;
    }
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t wordLength = readParam(block, kParamStateMetricWordLength);
    const std::int64_t ceiling = fixptMetricCeiling(wordLength);
    // Unsigned words of w bits, or (a built-in integer input on the production
    // hardware) 32-bit signed work vectors.
    const std::int64_t storageTop = isInputFixptNotInteger(block, 0)
                                        ? (std::int64_t{1} << wordLength) - 1
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    if (!softBitsFit(b, ceiling, storageTop, numStates, k, n)) {
        raiseError<comm::system::softBitsTooWideForTrellis>(
            block, largestFittingSoftBits(ceiling, storageTop, numStates, k, n));
        return false;
    }
    return true;
}
