// The output data type of the OQPSK modulator from dialog parameter 3 (and,
// for signed fixed point, parameters 4 to 6), with the model's data-type
// override. A value that is not (yet) a valid choice leaves the type to
// propagation (-1).
#include "callbackbridge/bs.h"
#include "foundation/checker_presets.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/checkers.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/wordlength.h"

namespace {

namespace frag = dspshared::systemmessagefragment;
using VELSimCommon::ProductPrefix;

// Doubles as the port setter's inherited type, so resolveOutputDataType can return it unchanged.
constexpr int kOpen = -1;
constexpr int kDouble = 0;
constexpr int kSingle = 1;

// Yields only the verdict; a caller that wants a message raised must do so separately, as
// fixptOutputType does through checkFixptOutputLengths.
bool passesSilently(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                    const resource_core::BaseMsgID& fragment) {
    return checker.check(block, index, fragment, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

// A real integer scalar at or above `least`.
VELSimCommon::dspParamCheckerID integerAtLeast(int least) {
    VELSimCommon::dspParamCheckerID checker = initIntegerScalarChecker(ProductPrefix::comm);
    checker.setRelation(7);
    checker.setBound(least);
    return checker;
}

// Signed fixed point of the dialog's word length; fraction length the best
// precision for -1.0 (mode 1) or parameter 6 (mode 2, at least 0).
int fixptOutputType(SysObjAdaptorSFun* block) {
    // This call may raise an error, which the next test picks up. It skips empty parameters in
    // simulation mode 1, so emptiness is tested again before anything is read.
    checkFixptOutputLengths(block);
    if (errorPending(block) || isParamEmptyInSimMode1(block, kParamWordLength) ||
        isParamEmptyInSimMode1(block, kParamFracLengthMode)) {
        return kOpen;
    }
    if (!passesSilently(integerAtLeast(2), block, kParamWordLength, frag::mapBlkOutputWordLength()) ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamFracLengthMode, 1, 2,
                                            frag::mapBlkOutputFractionLengthMode())) {
        return kOpen;
    }
    const int wordLength = readTruncatedParam(block, kParamWordLength, frag::mapBlkOutputWordLength());
    int fracLength = 0;
    if (readTruncatedParam(block, kParamFracLengthMode, frag::mapBlkOutputFractionLengthMode()) == 1) {
        // -1.0 is the lowest value a cosine or sine in the table can take. A signed 16-bit word
        // holds it exactly with 15 fraction bits, as -32768 / 32768.
        fracLength = VELSimCommon::dspComputeBestPrecFracLength(-1.0, wordLength, 1);
    } else {
        // Parameter 6 is looked at only in mode 2, so an empty or invalid value there does not
        // matter in mode 1.
        if (isParamEmptyInSimMode1(block, kParamFracLength) ||
            !passesSilently(integerAtLeast(0), block, kParamFracLength, frag::mapBlkOutputFractionLength())) {
            return kOpen;
        }
        fracLength = readTruncatedParam(block, kParamFracLength, frag::mapBlkOutputFractionLength());
    }
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}

// Codes other than 0 and 1: the override first, then the code's own type.
int typeOfOtherCode(SysObjAdaptorSFun* block, int code) {
    if (code == -1) {
        return kOpen;
    }
    switch (VELSimCommon::getDTOverrideFlag(block)) {
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_DOUBLES: return kDouble;
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_SINGLES: return kSingle;
        // Raises the error but carries on to the code switch. Code 4 still returns 4, and the
        // caller then turns it into kOpen; code -2 stops at the pending-error test in
        // fixptOutputType.
        case VELSimCommon::DSP_DT_OVERRIDE_SCALED_DOUBLES:
            VELSimCommon::dspError(block, dspshared::system::scaledDoublesNotSupported());
            break;
        default: break;
    }
    switch (code) {
        case -2: return fixptOutputType(block);
        case 2: return 2;  // int8
        case 4: return 4;  // int16
        case 6: return 6;  // int32
        default:
            // In simulation mode 1 an unlisted code is not reported, but the type stays open all
            // the same.
            if (sysobj::bsGetSimMode(block) != 1) {
                refuseOutputTypeCode(block);
            }
            return kOpen;
    }
}

}  // namespace

int resolveOutputDataType(SysObjAdaptorSFun* block) {
    // These tests must precede the read, which expects a present integer scalar.
    if (isParamEmptyInSimMode1(block, kParamOutputTypeCode) ||
        !passesSilently(initIntegerScalarChecker(ProductPrefix::comm), block, kParamOutputTypeCode,
                        frag::mapBlkOutputDatatypeId())) {
        return kOpen;
    }
    const int code = readTruncatedParam(block, kParamOutputTypeCode, frag::mapBlkOutputDatatypeId());
    // Codes 0 and 1 bypass typeOfOtherCode, so they meet the override only in the switch below:
    // code 1 under true doubles becomes kSingle here and leaves as 0.
    const int type = code == 0 ? kDouble : code == 1 ? kSingle : typeOfOtherCode(block, code);
    if (type == kOpen) {
        return kOpen;
    }
    switch (VELSimCommon::getDTOverrideFlag(block)) {
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_DOUBLES: return kDouble;
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_SINGLES: return kSingle;
        case VELSimCommon::DSP_DT_OVERRIDE_SCALED_DOUBLES:
            // For codes 2, 4 and 6 typeOfOtherCode has already raised this error; for 0 and 1 it
            // is raised here first.
            if (!errorPending(block)) {
                VELSimCommon::dspError(block, dspshared::system::scaledDoublesNotSupported());
            }
            return kOpen;
        default: return type;
    }
}
