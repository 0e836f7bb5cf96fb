// mdlCheckParameters: the polynomial (binary, 2 to 20 cells), the initial
// states (a binary vector of one value per cell, or a 0/1 scalar), the index [k m], the shift within
// the start build's reach, the variable-size settings, the sample time and
// the frame. The first failure ends the checks.
#include <cmath>
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/ks_params.h"
#include "seqgen/initial_states.h"
#include "velshared/velshared.h"

using namespace kasami;
using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::PARAM_ERROR_REPORT;
using VELSimCommon::PARAM_ERROR_SILENT;
namespace fragment = dspshared::systemmessagefragment;

namespace {

// Goes to the checkers and named dspParam readers below, so that they all work under the same
// product prefix.
constexpr VELSimCommon::ProductPrefix kPrefix = VELSimCommon::ProductPrefix::comm;
// Held as a double because dialog values are compared as doubles: 2147483647 is exact in a double,
// so an oversized entry such as 3e9 is refused without first being converted to an integer.
constexpr double kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// The comparison is exact, so 0.5 fails, and so does NaN, which differs from both 0 and 1. An
// empty value runs no iteration and returns true, so callers test the shape first.
bool allZeroOrOne(SysObjAdaptorSFun* block, int index) {
    const dspParam values(block, index, "");
    for (int i = 0; i < values.getNumberOfElements(); ++i) {
        const double v = values.getRealValueAsDouble(i);
        if (v != 0.0 && v != 1.0) return false;
    }
    return true;
}

// Sets up the shape and class rules that the polynomial and the initial states share. Both callers
// still pass the accepted value to allZeroOrOne for its elements.
dspParamCheckerID binaryVectorChecker() {
    dspParamCheckerID checker = initIntegerVectorChecker(kPrefix);
    VELSimCommon::setValueClassCheck(checker, 3);
    checker.setSizeRule(1, 3, 1);
    return checker;
}

// Has to pass before any other check that uses the register length, because that length is derived
// from this vector's element count alone.
bool checkPolynomial(SysObjAdaptorSFun* block) {
    // In the reporting mode the checker raises its own error, so a failure only returns. The
    // silent calls further down are each followed by an error raised here.
    if (!binaryVectorChecker().check(block, kParamPolynomial, fragment::mapBlkGeneratorPolynomial(), PARAM_ERROR_REPORT,
                                     0)) {
        return false;
    }
    if (!allZeroOrOne(block, kParamPolynomial)) {
        raiseParamError<comm::system::pnGenPolyNotBinary>(block, kParamPolynomial, fragment::mapBlkGeneratorPolynomial());
        return false;
    }
    // The length is the element count less one: [1 0 0 0 0 1 1] has 7 elements and gives n = 6.
    // Vectors of 3 to 21 elements therefore pass.
    const int n = getRegisterLength(block);
    if (n < kMinRegisterLength || n > kMaxRegisterLength) {
        raiseParamError<comm::system::kasamiRegLenOutOfRange>(block, kParamPolynomial, fragment::mapBlkGeneratorPolynomial());
        return false;
    }
    return true;
}

// A binary vector of one value per cell, or one 0 or 1 for every cell.
bool checkInitialStates(SysObjAdaptorSFun* block) {
    bool valid = false;
    // Both forms are tried silently, because failing the vector form is not yet an error: the
    // scalar form may still fit. A single message then covers a bad shape and a bad value.
    if (binaryVectorChecker().check(block, kParamIniStates, fragment::mapBlkInitialStates(), PARAM_ERROR_SILENT, 0)) {
        valid = allZeroOrOne(block, kParamIniStates);
    } else if (initIntegerScalarChecker(kPrefix).check(block, kParamIniStates, fragment::mapBlkInitialStates(),
                                                       PARAM_ERROR_SILENT, 0)) {
        valid = allZeroOrOne(block, kParamIniStates);
    }
    if (!valid) {
        raiseParamError<comm::system::initStatNotRealIntSclOrBin>(block, kParamIniStates, fragment::mapBlkInitialStates());
        return false;
    }
    // Comes last because it compares the count of an already valid value with the register length,
    // which checkPolynomial has put in range.
    return seqgen::initialStatesCountFits(block, kParamIniStates, kParamPolynomial, getRegisterLength(block));
}

// Exactly two integers [k m], k >= -2 and m >= -1: the pairs the writers and
// the generated code place alike.
bool checkIndex(SysObjAdaptorSFun* block) {
    dspParamCheckerID checker(kPrefix);
    checker.setValueClass(6);
    checker.setComplexityRule(1);
    VELSimCommon::setValueClassCheck(checker, 1);
    checker.setSizeRule(1, 3, 0);
    checker.setDimsRule(2);
    if (!checker.check(block, kParamIndex, fragment::mapBlkSequenceIndexes(), PARAM_ERROR_REPORT, 0)) return false;
    const dspParam index(block, kPrefix, kParamIndex, fragment::mapBlkIndex());
    const double k = index.getRealValueAsDouble(0);
    const double m = index.getRealValueAsDouble(1);
    // Infinity needs its own test: it equals its truncation and lies above both lower limits. [-2
    // -1] is the smallest pair that passes; [-3 0] and [0 0.5] fail. There is no upper limit,
    // since rotationCount reduces large offsets with fmod.
    if (index.getNumberOfElements() != 2 || !std::isfinite(k) || !std::isfinite(m) || std::trunc(k) != k ||
        std::trunc(m) != m || k < -2.0 || m < -1.0) {
        raiseParamError<comm::system::kasamiIndexInvalid>(block, kParamIndex, fragment::mapBlkSequenceIndexes());
        return false;
    }
    return true;
}

// An integer the start build reaches: 0 to (N - 1) Dv.
bool checkShift(SysObjAdaptorSFun* block) {
    if (!initIntegerScalarChecker(kPrefix).check(block, kParamShift, fragment::mapBlkShift(), PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    // The limit depends on the polynomial. For n = 6, N = 63 and Dv = 17, so the largest shift is
    // 62 * 17 = 1054. For n = 20 it is 2148528126, which is above the int32 range but still exact
    // as a double.
    const double s = paramValue(block, kParamShift);
    if (s < 0.0 || s > static_cast<double>(kasamiSizes(getRegisterLength(block)).lastStep())) {
        raiseParamError<comm::system::kasamiShiftOutOfRange>(block, kParamShift, fragment::mapBlkShift());
        return false;
    }
    return true;
}

// Returns nothing: a failure shows only in the block's error status, which mdlCheckParameters
// reads straight after the call.
void checkMaxOutputSize(SysObjAdaptorSFun* block) {
    // The field matters only when the output size comes from a size input; otherwise whatever it
    // holds is ignored.
    if (!hasSizeInput(block)) return;
    // The same exemption stands in rowsFromDialog, which uses one row for an empty value in this
    // mode. The two conditions must stay alike.
    if (sysobj::bsGetSimMode(block) == 1 && isParamEmpty(block, kParamMaxOutSize)) return;
    const dspParam maxSize(block, kPrefix, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
    // An error already recorded ends the check here, so that no second one is raised on top of it.
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    dspParamCheckerID checker = initPositiveRealVectorChecker(kPrefix);
    checker.setValueRule(1);
    checker.setDimsRule(3);
    checker.setSizeRule(1, 1, 2);
    // The size becomes a port dimension: it must fit an int32.
    if (maxSize.isEmpty() ||
        !checker.check(block, kParamMaxOutSize, fragment::mapBlkMaxOutSize(), PARAM_ERROR_SILENT, 0) ||
        maxSize.getRealValueAsDouble(0) > kMaxInt32) {
        // Emptiness is tested first and the checker second, so element 0 is compared with the
        // int32 limit only once the value has an accepted shape.
        raiseParamError<comm::system::maxOutSizeNot2ElRowVector>(block, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
    } else if (maxSize.getRealValueAsDouble(1) != 1.0) {
        // The second element is the column count, and initOutputPort builds a one-column output:
        // [10 1] passes, while [10 2] gets this separate message.
        raiseParamError<comm::system::maxOutSize2ndNot1>(block, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
    }
}

bool checkSampleTime(SysObjAdaptorSFun* block) {
    const dspParam sampleTime(block, kPrefix, kParamSampleTime, fragment::mapBlkSampleTime());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    // -1 stands for an inherited rate and is not a positive period, so it has to be accepted
    // before the positive scalar check. An empty value is let through as well.
    if (sampleTime.isEmpty() || sampleTime.getRealValueAsDouble(0) == -1.0) return true;
    if (!initPositiveRule2ScalarChecker(kPrefix).check(block, kParamSampleTime, fragment::mapBlkSampleTime(),
                                                       PARAM_ERROR_SILENT, 0)) {
        raiseParamError<comm::system::sampTimeNotRealFinPosScl>(block, kParamSampleTime, fragment::mapBlkSampleTime());
        return false;
    }
    return true;
}

bool checkFrame(SysObjAdaptorSFun* block) {
    const dspParam frameBased(block, kPrefix, kParamFrameBased, fragment::mapBlkFramebasedOutputs());
    const dspParam samples(block, kPrefix, kParamSamplesPerFrame, fragment::mapBlkSamplesPerFrame());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    // Samples per frame is checked only when the frame option is on, so a leftover value in the
    // field cannot stop a sample-based block.
    if (frameBased.isEmpty() || frameBased.getRealValueAsDouble(0) != 1.0) return true;
    dspParamCheckerID checker(kPrefix);
    checker.setValueClass(1);
    checker.setComplexityRule(1);
    checker.setDimsRule(1);
    VELSimCommon::setValueClassCheck(checker, 1);
    checker.setRelation(7);
    checker.setBound(1);
    // The frame size becomes a port dimension: it must fit an int32.
    if (samples.isEmpty() ||
        !checker.check(block, kParamSamplesPerFrame, fragment::mapBlkSamplesPerFrame(), PARAM_ERROR_SILENT, 0) ||
        samples.getRealValueAsDouble(0) > kMaxInt32) {
        // As with the maximum output size, the emptiness test and the checker run before the
        // element is read for the int32 comparison.
        raiseParamError<comm::system::sampPerFrameNotPosInt>(block, kParamSamplesPerFrame, fragment::mapBlkSamplesPerFrame());
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsCheckboxParamValid;
    using VELSimCommon::dspIsPopupParamValid;
    // The order matters: checkInitialStates and checkShift both take the register length from the
    // polynomial, and || stops at the first failure, so they never run with a length outside 2 to
    // 20.
    if (!checkPolynomial(block) || !checkInitialStates(block) || !checkIndex(block) || !checkShift(block)) return;
    // These two settings are validated before checkMaxOutputSize, which reads both through
    // hasSizeInput to decide whether its field applies.
    if (!dspIsCheckboxParamValid(block, kParamVariableSize, "Variable-size output") ||
        !dspIsPopupParamValid(block, kParamMaxSizeSource, 1, 2, "Output size from")) {
        return;
    }
    checkMaxOutputSize(block);
    // checkMaxOutputSize has no result to test, so the error status is read before going on.
    if (sysobj::bsGetErrorStatus(block) != nullptr || !checkSampleTime(block)) return;
    if (!dspIsCheckboxParamValid(block, kParamFrameBased, fragment::mapBlkFramebasedOutputs()) ||
        !dspIsCheckboxParamValid(block, kParamReset, "Reset input")) {
        return;
    }
    if (!checkFrame(block)) return;
    // The result is not needed, since nothing follows this last check.
    dspIsPopupParamValid(block, kParamOutputType, 1, 2, "Output data type");
}
