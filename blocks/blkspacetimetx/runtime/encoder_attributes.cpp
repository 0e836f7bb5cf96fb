/*
 * Turns a port's data type and complexity into the attribute handle for its fixed-point values.
 * The two port functions ask the host for the type id and complexity and pass them on with the
 * caller's settings. The shared builder then looks up word length, fraction length and sign, and
 * settles modes and storage. No state is kept between calls.
 */
#include "runtime/encoder_attributes.h"

#include "callbackbridge/bs.h"
#include "foundation/data_attributes.h"
#include "params/encoder_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptStorage;

namespace {

constexpr int kNoDataType = -10;

}  // namespace

// The mode and length arguments are taken by value, so the replacements made below never reach the
// caller. The caller's own modes survive only for the id -10 and for types that are not fixed
// point.
DSPDataAttributesHandle makeEncoderDataAttributesHandle(SysObjAdaptorSFun* block, int& dataTypeId,
                                                        unsigned char& isComplex, const char* label,
                                                        unsigned accumWordLength, int accumFracLength,
                                                        unsigned prodWordLength, int prodFracLength,
                                                        const char* prodLabel, const char* accumLabel,
                                                        fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding,
                                                        VELSimCommon::overrideDType override) {
    const int t = dataTypeId;
    // Tested before the type lookups, which would otherwise be asked about this id. The four zeros
    // drop the caller's product and accumulator lengths.
    if (t == kNoDataType) {
        return makeDataAttributesHandle(block, dataTypeId, isComplex, label, 0, 0, 0, 0, prodLabel, accumLabel,
                                        overflow, rounding, override);
    }
    // The dialog wins here: with overflow entry 2 the handle saturates even if the caller passed
    // wrap.
    if (VELSimCommon::isDataTypeFixpt(block, t)) {
        overflow = getEncoderOverflowMode(block);
        rounding = getEncoderRoundingMode(block);
    }
    const auto wordLength = static_cast<std::uint32_t>(VELSimCommon::dspGetDataTypeWordLength(block, t));
    const std::int32_t fracLength = VELSimCommon::dspGetDataTypeFracLength(block, t);
    const bool isSigned = VELSimCommon::dspGetDataTypeSignedStatus(block, t) == 1;
    FixptStorage storage = FixptStorage::fixedPoint;
    // Ids 0 and 1 are double and single. Both length pairs are zeroed because they describe
    // fixed-point formats, so a caller's 32-bit product request has no effect on a floating port.
    if (t == 0 || t == 1) {
        storage = t == 0 ? FixptStorage::doubleFloat : FixptStorage::singleFloat;
        accumWordLength = 0;
        accumFracLength = 0;
        prodWordLength = 0;
        prodFracLength = 0;
    }
    // A fraction length means nothing without a word length, so a pair of 0 and 15 becomes 0 and
    // 0.
    if (prodWordLength == 0) {
        prodFracLength = 0;
    }
    if (accumWordLength == 0) {
        accumFracLength = 0;
    }
    // The product pair goes before the accumulator pair here, the reverse of this function's own
    // parameter order. The types match pairwise, so a swap would compile without complaint.
    return DSPDataAttributesHandle(wordLength, fracLength, prodWordLength, prodFracLength, accumWordLength,
                                   accumFracLength, block, overflow, rounding, isComplex != 0, isSigned, label,
                                   prodLabel, accumLabel, override, storage);
}

DSPDataAttributesHandle makeEncoderInputPortDataAttributes(SysObjAdaptorSFun* block, int& port, const char* label,
                                                           unsigned accumWordLength, int accumFracLength,
                                                           unsigned prodWordLength, int prodFracLength,
                                                           const char* prodLabel, const char* accumLabel,
                                                           fxpModeOverflow_tag overflow,
                                                           fxpModeRounding_tag rounding) {
    // The builder takes the type id and complexity by non-const reference, so they need named
    // variables; call results could not be passed directly.
    int dataTypeId = sysobj::bsGetInputPortDataType(block, port);
    unsigned char isComplex = VELSimCommon::isInputComplex(block, port) ? 1 : 0;
    // The override is fixed to off for inputs, whereas the output function lets its caller choose
    // it.
    return makeEncoderDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                           prodWordLength, prodFracLength, prodLabel, accumLabel, overflow,
                                           rounding, VELSimCommon::DT_OVERRIDE_OFF);
}

DSPDataAttributesHandle makeEncoderOutputPortDataAttributes(SysObjAdaptorSFun* block, int& port, const char* label,
                                                            unsigned accumWordLength, int accumFracLength,
                                                            unsigned prodWordLength, int prodFracLength,
                                                            const char* prodLabel, const char* accumLabel,
                                                            fxpModeOverflow_tag overflow,
                                                            fxpModeRounding_tag rounding,
                                                            VELSimCommon::overrideDType override) {
    int dataTypeId = sysobj::bsGetOutputPortDataType(block, port);
    unsigned char isComplex = VELSimCommon::isOutputComplex(block, port) ? 1 : 0;
    return makeEncoderDataAttributesHandle(block, dataTypeId, isComplex, label, accumWordLength, accumFracLength,
                                           prodWordLength, prodFracLength, prodLabel, accumLabel, overflow,
                                           rounding, override);
}
