/*
 * Checks that a trellis given as dialog parameters is consistent and small enough to build. The
 * size checks compare entry counts with a 32-bit limit and then with a tighter one; the table
 * checks compare shape first, then values. A check returns true when the parameter passes, and
 * otherwise raises an error naming the parameter and returns false. The values k, n and the state
 * count must already be validated, since they serve as shift counts and sizes.
 */
#include "foundation/trellis_checks.h"

#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "velshared/velshared.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

// Element indices are passed as int, so a table may not have more entries than an int can count.
constexpr std::int64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();

// Every element of the table is below `limit`; the table holds `entries`
// elements (its shape is tested first).
bool tableValuesFit(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, std::int64_t entries,
                    double limit) {
    const VELSimCommon::dspParam table(block, VELSimCommon::ProductPrefix::comm, index, field);
    // This equality also keeps the index cast in the loop within int.
    if (table.getNumberOfElements() != entries) {
        return false;
    }
    for (std::int64_t i = 0; i < entries; ++i) {
        const double value = table.getRealValueAsDouble(static_cast<int>(i));
        // Written as a negated range so that NaN, which fails every comparison, is refused.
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
    // Trailing dimensions of 1 are harmless: 4x2x1 passes as 4x2, while 4x2x3 is refused.
    for (std::size_t i = 2; i < numDims; ++i) {
        if (dims[i] != 1) {
            return false;
        }
    }
    return numDims >= 2 && static_cast<std::int64_t>(dims[0]) == numStates &&
           static_cast<std::int64_t>(dims[1]) == numInputs;
}

// "4x2" for a table's dimensions.
std::string shapeText(const yxArray_tag* table) {
    std::string text;
    // A missing parameter has no dimensions and so reads "none" in the message.
    const std::size_t numDims = table ? yxGetNumberOfDimensions(table) : 0;
    const std::size_t* dims = table ? yxGetDimensions(table) : nullptr;
    for (std::size_t i = 0; i < numDims; ++i) text += (i ? "x" : "") + std::to_string(dims[i]);
    return text.empty() ? "none" : text;
}

bool checkTableShape(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field,
                     std::int64_t numStates, std::int64_t numInputs) {
    if (!hasTrellisShape(block, index, numStates, numInputs)) {
        VELSimCommon::dspError(block, comm::system::trellisTableWrongShape(VELSimCommon::dspParamField(index, field)),
                               "expected " + std::to_string(numStates) + "x" + std::to_string(numInputs) + ", found " +
                                   shapeText(sysobj::bsGetSFcnParam(block, index)));
        return false;
    }
    return true;
}

// A table of `entries` entries beyond 32 bits, its size named by the
// parameters that give it.
void refuseTableEntries(SysObjAdaptorSFun* block, const std::string& size, std::int64_t entries,
                        const std::string& values) {
    VELSimCommon::dspError(
        block, comm::system::trellisMemoryTooLarge(size),
        values + ": " + std::to_string(entries) + " entries, at most " + std::to_string(kMaxEntries));
}

// The first entry of a trellis table at or above `limit`, refused naming the
// table and what bounds it.
void refuseTableEntry(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field,
                      const std::string& bound, double limit) {
    const VELSimCommon::dspParam table(block, VELSimCommon::ProductPrefix::comm, index, field);
    const int entries = table.getNumberOfElements();
    std::string value;
    // The loop ends as soon as value holds text, so the message shows the first entry that is not
    // below the limit, NaN included.
    for (int i = 0; i < entries && value.empty(); ++i) {
        const double v = table.getRealValueAsDouble(i);
        if (!(v < limit)) value = paramElementText(index, i, valueText(v));
    }
    VELSimCommon::dspError(
        block, comm::system::trellisNotConsistentWithParams(VELSimCommon::dspParamField(index, field), bound), value);
}

}  // namespace

namespace {

// The class rule with a full array (dspParamClassFits): text or a sparse
// table is refused once, for its class.
bool refuseSparse(SysObjAdaptorSFun* block, int index, const std::string& field) {
    // True means the class fits, so callers hand the result on unchanged as "check passed".
    return VELSimCommon::dspParamClassFits(block, index, field, true);
}

}  // namespace

bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    return refuseSparse(block, index, VELSimCommon::dspParamField(index, field));
}

bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const std::string& name) {
    return refuseSparse(block, index, VELSimCommon::dspParamField(index, name));
}

bool checkTrellisTableSize(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t numStates, int numStatesIndex,
                           int uncodedBitsIndex) {
    // The table has one row per state and 2^k columns: 64 states with k = 2 give 256 entries. The
    // shift is done in 64 bits, so a 32-bit state count cannot overflow it while k is at most 32.
    if ((numStates << k) > kMaxEntries) {
        const std::string size = VELSimCommon::dspParamField(numStatesIndex, fragment::mapBlkNumberOfTrellisStates()) +
                                 " x 2^(" +
                                 VELSimCommon::dspParamField(uncodedBitsIndex, fragment::mapBlkNumberOfUncodedBits()) +
                                 ")";
        refuseTableEntries(block, size, numStates << k, paramValuesText(block, {numStatesIndex, uncodedBitsIndex}));
        return false;
    }
    // The tighter limit comes second, so a count beyond 32 bits gets the message that spells out
    // the product. Here the error carries the largest state count allowed for this k, the limit
    // divided by 2^k.
    if ((numStates << k) > kMaxTrellisEntries) {
        raiseParamError<comm::system::decoderSizeTooLarge>(block, numStatesIndex,
                                                           fragment::mapBlkNumberOfTrellisStates(),
                                                           kMaxTrellisEntries >> k);
        return false;
    }
    return true;
}

bool checkTracebackRingSize(SysObjAdaptorSFun* block, std::int64_t depth, std::int64_t numStates, int depthIndex,
                            int numStatesIndex) {
    // The ring holds depth + 1 columns of one entry per state. Both factors come in as 64-bit
    // values, so the product of two 32-bit parameters does not overflow.
    if ((depth + 1) * numStates > kMaxEntries) {
        const std::string size = "(" + VELSimCommon::dspParamField(depthIndex, fragment::mapBlkTracebackDepth()) +
                                 " + 1) x " +
                                 VELSimCommon::dspParamField(numStatesIndex, fragment::mapBlkNumberOfTrellisStates());
        refuseTableEntries(block, size, (depth + 1) * numStates, paramValuesText(block, {depthIndex, numStatesIndex}));
        return false;
    }
    // The error carries the largest depth that fits, from solving (depth + 1) x numStates <= limit
    // with the division rounding down. With a limit of 1000 and 64 states, 1000 / 64 is 15 and the
    // depth 14: 15 x 64 = 960 fits, 16 x 64 = 1024 does not.
    if ((depth + 1) * numStates > kMaxTracebackEntries) {
        raiseParamError<comm::system::decoderSizeTooLarge>(block, depthIndex, fragment::mapBlkTracebackDepth(),
                                                           kMaxTracebackEntries / numStates - 1);
        return false;
    }
    return true;
}

// Needs k, n and numStates checked beforehand: k and n must stay below 63 for the shifts, and
// numStates << k must fit 64 bits.
bool checkTrellisTables(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t n, std::int64_t numStates,
                        const TrellisParamIndices& index) {
    const int codedBitsIndex = index.codedBits;
    const int numStatesIndex = index.numStates;
    const int outputsIndex = index.outputs;
    const int nextStatesIndex = index.nextStates;
    const std::int64_t numInputs = std::int64_t{1} << k;
    const std::int64_t entries = numStates << k;
    const fragment::mapBlkTrellisOutputs outputsField;
    const fragment::mapBlkTrellisNextStates nextStatesField;
    // Both shapes are settled before any value is read, so a wrongly shaped next-state table is
    // reported ahead of a bad output entry.
    if (!checkTableShape(block, outputsIndex, outputsField, numStates, numInputs) ||
        !checkTableShape(block, nextStatesIndex, nextStatesField, numStates, numInputs)) {
        return false;
    }
    // Outputs are n-bit numbers: n = 2 allows 0 to 3, so the limit is 4. A power of two converts
    // to double exactly, which keeps the comparison exact.
    const double numOutputs = static_cast<double>(std::int64_t{1} << n);
    // tableValuesFit only answers yes or no; refuseTableEntry scans the table again to find the
    // entry to name.
    if (!tableValuesFit(block, outputsIndex, outputsField, entries, numOutputs)) {
        refuseTableEntry(block, outputsIndex, outputsField,
                         "2^(" + VELSimCommon::dspParamField(codedBitsIndex, fragment::mapBlkNumberOfCodedBits()) +
                             ") = " + std::to_string(std::int64_t{1} << n),
                         numOutputs);
        return false;
    }
    // A next state is a zero-based state number, so with 4 states an entry of 4 is already out of
    // range.
    if (!tableValuesFit(block, nextStatesIndex, nextStatesField, entries, static_cast<double>(numStates))) {
        refuseTableEntry(block, nextStatesIndex, nextStatesField,
                         VELSimCommon::dspParamField(numStatesIndex, fragment::mapBlkNumberOfTrellisStates()) + " = " +
                             std::to_string(numStates),
                         static_cast<double>(numStates));
        return false;
    }
    return true;
}
