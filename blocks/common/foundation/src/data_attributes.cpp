/*
 * Collects what describes a signal's data type (word and fraction length, sign, complexity,
 * storage) into one handle, together with the product and accumulator formats and the overflow and
 * rounding modes. The four functions for input ports, output ports, run-time parameters and work
 * vectors differ in where they read the type ID and the complexity. They then pass both to
 * makeDataAttributesHandle, which derives the rest from the ID. The IDs are read at the time of
 * the call, so a handle describes the type the block has at that moment.
 */
#include "foundation/data_attributes.h"

#include "callbackbridge/bs.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptStorage;

namespace {

// The ID that stands for no data type at all. It is compared exactly: other negative IDs take the
// normal path below.
constexpr int kNoDataType = -10;

// Every ID other than 0 and 1 counts as fixed point, so the built-in integers do too: int16, ID 4,
// gives fixedPoint.
FixptStorage storageOf(int dataTypeId) {
    if (dataTypeId == 0) {
        return FixptStorage::doubleFloat;
    }
    if (dataTypeId == 1) {
        return FixptStorage::singleFloat;
    }
    return FixptStorage::fixedPoint;
}

}  // namespace

// The accumulator lengths come before the product lengths in this parameter list, but the handle
// takes the product first; the labels have the product first in both. The lengths are plain
// integers, so swapped arguments would compile without a message. dataTypeId and isComplex are
// references but are only read.
DSPDataAttributesHandle makeDataAttributesHandle(SysObjAdaptorSFun* block, int& dataTypeId, unsigned char& isComplex,
                                                 const char* label, int accumWordLength, int accumFracLength,
                                                 int prodWordLength, int prodFracLength, const char* prodLabel,
                                                 const char* accumLabel, fxpModeOverflow_tag overflow,
                                                 fxpModeRounding_tag rounding, VELSimCommon::overrideDType override) {
    const int t = dataTypeId;
    // Returns before the type queries, since there is no type to ask about. The handle gets zero
    // lengths, fixed labels and no override; of the caller's settings only the block and the
    // overflow and rounding modes are kept.
    if (t == kNoDataType) {
        return DSPDataAttributesHandle(0, 0, 0, 0, 0, 0, block, overflow, rounding, false, false, "", "Product output",
                                       "Accumulator", VELSimCommon::DT_OVERRIDE_OFF);
    }
    const auto wordLength = static_cast<std::uint32_t>(VELSimCommon::dspGetDataTypeWordLength(block, t));
    const std::int32_t fracLength = VELSimCommon::dspGetDataTypeFracLength(block, t);
    // Only a status of exactly 1 counts as signed; any other result gives an unsigned handle.
    const bool isSigned = VELSimCommon::dspGetDataTypeSignedStatus(block, t) == 1;
    // Double (0) and single (1) have no fixed-point product or accumulator, so their four lengths
    // become 0 whatever the caller passed. For ID 4 with a 32-bit product and a 40-bit
    // accumulator, 32 and 40 go through unchanged.
    const bool hasArithmetic = t > 1;
    return DSPDataAttributesHandle(
        wordLength, fracLength, hasArithmetic ? static_cast<std::uint32_t>(prodWordLength) : 0u,
        hasArithmetic ? prodFracLength : 0, hasArithmetic ? static_cast<std::uint32_t>(accumWordLength) : 0u,
        hasArithmetic ? accumFracLength : 0, block, overflow, rounding, isComplex != 0, isSigned, label, prodLabel,
        accumLabel, override, storageOf(t));
}

// Takes no override argument, unlike its three siblings: an input port's handle is built with the
// override off.
DSPDataAttributesHandle makeInputPortDataAttributes(SysObjAdaptorSFun* block, int& port, const char* label,
                                                    int accumWordLength, int accumFracLength, int prodWordLength,
                                                    int prodFracLength, const char* prodLabel, const char* accumLabel,
                                                    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding) {
    int dataTypeId = sysobj::bsGetInputPortDataType(block, port);
    unsigned char isComplex = VELSimCommon::isInputComplex(block, port) ? 1 : 0;
    return makeDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                    prodWordLength, prodFracLength, prodLabel, accumLabel, overflow, rounding,
                                    VELSimCommon::DT_OVERRIDE_OFF);
}

// The type ID and the complexity are copied into locals because makeDataAttributesHandle takes
// them by reference. The port number is not changed.
DSPDataAttributesHandle makeOutputPortDataAttributes(SysObjAdaptorSFun* block, int& port, const char* label,
                                                     int accumWordLength, int accumFracLength, int prodWordLength,
                                                     int prodFracLength, const char* prodLabel, const char* accumLabel,
                                                     fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding,
                                                     VELSimCommon::overrideDType override) {
    int dataTypeId = sysobj::bsGetOutputPortDataType(block, port);
    unsigned char isComplex = VELSimCommon::isOutputComplex(block, port) ? 1 : 0;
    return makeDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                    prodWordLength, prodFracLength, prodLabel, accumLabel, overflow, rounding,
                                    override);
}

DSPDataAttributesHandle makeRtpDataAttributes(SysObjAdaptorSFun* block, int& index, const char* label,
                                              int accumWordLength, int accumFracLength, int prodWordLength,
                                              int prodFracLength, const char* prodLabel, const char* accumLabel,
                                              fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding,
                                              VELSimCommon::overrideDType override) {
    int dataTypeId = VELSimCommon::GetRTPDTypeId(block, index);
    unsigned char isComplex = VELSimCommon::GetRTPIsComplex(block, index) ? 1 : 0;
    return makeDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                    prodWordLength, prodFracLength, prodLabel, accumLabel, overflow, rounding,
                                    override);
}

// A work vector's complexity flag has to equal 1 to count as complex, the same test that
// clearDoubleDWork uses.
DSPDataAttributesHandle makeDWorkDataAttributes(SysObjAdaptorSFun* block, int& index, const char* label,
                                                int accumWordLength, int accumFracLength, int prodWordLength,
                                                int prodFracLength, const char* prodLabel, const char* accumLabel,
                                                fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding,
                                                VELSimCommon::overrideDType override) {
    int dataTypeId = sysobj::bsGetDWorkDataType(block, index);
    unsigned char isComplex = sysobj::bsGetDWorkComplexSignal(block, index) == 1 ? 1 : 0;
    return makeDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                    prodWordLength, prodFracLength, prodLabel, accumLabel, overflow, rounding,
                                    override);
}
