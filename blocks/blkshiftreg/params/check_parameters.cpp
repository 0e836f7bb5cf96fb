// mdlCheckParameters: popups and check boxes, the polynomial with the
// initial states and the mask (or shift, within the length the host
// converts), the maximum output size, the bits per packed word, the sample
// time and the frame size. The first failure ends the checks.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/pn_params.h"
#include "velshared/hostfunctions.h"
#include "velshared/velshared.h"

using namespace pnseq;
using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

namespace {

constexpr ProductPrefix kPrefix = ProductPrefix::comm;
// This limit, 2147483647, is exactly representable as a double, so comparing a dialog value with
// it involves no rounding.
constexpr double kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// Runs a checker without letting it report, so that the caller can try another accepted form or
// raise its own, more specific message.
bool passesSilently(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                    const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

// Exact comparison is intended: 0.5 or 2 fails, and so does NaN, which is unequal to both
// constants. An empty value passes because the loop never runs, so callers first apply a checker
// that demands at least two elements.
bool allZeroOrOne(SysObjAdaptorSFun* block, int index) {
    const dspParam values(block, index, "");
    for (int i = 0; i < values.getNumberOfElements(); ++i) {
        const double v = values.getRealValueAsDouble(i);
        if (v != 0.0 && v != 1.0) return false;
    }
    return true;
}

// Checker A: an integer-valued vector of at least two elements, of any
// numeric class. It admits every integer, so 0/1 is tested after it.
dspParamCheckerID binaryVectorChecker() {
    dspParamCheckerID checker = initIntegerVectorChecker(kPrefix);
    VELSimCommon::setValueClassCheck(checker, 3);
    checker.setSizeRule(1, 3, 1);
    return checker;
}

// A vector the vector checker accepts, made of 0s and 1s, or else a scalar
// the scalar checker accepts.
bool isBinaryVectorOrScalar(SysObjAdaptorSFun* block, int index, const dspParamCheckerID& vectorChecker,
                            const resource_core::BaseMsgID& vectorField, const dspParamCheckerID& scalarChecker,
                            const resource_core::BaseMsgID& scalarField) {
    // Once the vector checker accepts the shape, the content alone decides and the scalar checker
    // is not tried. [1 0 2] therefore fails here, while a lone 5 fails the vector checker and goes
    // on to the scalar one.
    if (passesSilently(vectorChecker, block, index, vectorField)) return allZeroOrOne(block, index);
    return passesSilently(scalarChecker, block, index, scalarField);
}

// One real value, or a row or column of them, whatever the values: a value
// of the asked-for shape whose values are wrong gets a message about the
// values.
bool isRealScalarOrVector(SysObjAdaptorSFun* block, int index) {
    // This only picks the wording of an error after a value has been refused; it does not accept
    // anything. The null test must stay first because the later tests in the condition use the
    // pointer.
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    if (value == nullptr || !(yxIsNumeric(value) || yxIsLogical(value)) || yxIsComplex(value) || yxIsEmpty(value)) {
        return false;
    }
    // A 1-by-1 value satisfies this too, which is how scalars are covered. A 2-by-3 matrix or a
    // three-dimensional array does not.
    return yxGetNumberOfDimensions(value) == 2 && (yxGetM(value) == 1 || yxGetN(value) == 1);
}

// The host converts a shift into a mask for registers up to its limit.
bool shiftIsConvertible(SysObjAdaptorSFun* block) {
    // A mask from the port, or a dialog value with more than one element, needs no conversion, so
    // the length limit does not apply to it.
    if (isMaskFromPort(block) || !isShiftParameter(block)) return true;
    constexpr auto maxCells = static_cast<std::int64_t>(VELSimCommon::kShift2MaskMaxCells);
    // The message states the limit.
    static_assert(VELSimCommon::kShift2MaskMaxCells == 16384);
    // The limit counts cells, one fewer than the polynomial's elements: 16385 elements give 16384
    // cells and pass, 16386 give 16385 and are refused. The message adds the 1 back to quote the
    // element count the user typed.
    const std::int64_t cells = getRegisterLength(block);
    if (cells <= maxCells) return true;
    raiseErrorWithValues<comm::system::shiftRegTooLongForShift>(
        block,
        paramCountText(kParamPolynomial, cells + 1) + " (a register of " + std::to_string(cells) + " cells), " +
            paramValueText(block, kParamMaskOrShift),
        VELSimCommon::dspParamField(kParamPolynomial, fragment::mapBlkGeneratorPolynomial()),
        VELSimCommon::dspParamField(kParamMaskOrShift, fragment::mapBlkMask()));
    return false;
}

// The polynomial goes first because the final shift test derives the register length from it. Each
// failure raises one message and returns false, which stops mdlCheckParameters from going on.
bool checkPolynomialStatesMask(SysObjAdaptorSFun* block) {
    const dspParamCheckerID vectorChecker = binaryVectorChecker();
    // Unlike the later uses of this checker, this one reports by itself, so the branch only has to
    // return. Passing it guarantees at least two elements, hence a register of at least one cell.
    if (!vectorChecker.check(block, kParamPolynomial, fragment::mapBlkGeneratorPolynomial(),
                             VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    // The checker accepts any integers, so [1 0 2] gets this far and is refused here with a
    // message about its values.
    if (!allZeroOrOne(block, kParamPolynomial)) {
        raiseParamError<comm::system::pnGenPolyNotBinary>(block, kParamPolynomial, fragment::mapBlkGeneratorPolynomial());
        return false;
    }
    // The dialog field for the initial states matters only when they do not come from an input
    // port; otherwise its content is ignored.
    if (!isParam1Value2(block)) {
        dspParamCheckerID scalarChecker = initIntegerScalarChecker(kPrefix);
        scalarChecker.setValueRule(3);
        if (!isBinaryVectorOrScalar(block, kParamIniStates, vectorChecker, fragment::mapBlkInitialStates(),
                                    scalarChecker, fragment::mapBlkInitialStates())) {
            // The message depends on what is wrong. [0 1 2] has an acceptable shape, so its values
            // are blamed; an empty, complex or matrix value gets the mismatch message instead.
            if (isRealScalarOrVector(block, kParamIniStates)) {
                raiseParamError<comm::system::initStatesNotBinary>(block, kParamIniStates, fragment::mapBlkInitialStates());
            } else {
                raiseParamError<comm::system::initStatesGenPolyMismatch>(block, kParamIniStates, fragment::mapBlkInitialStates());
            }
            return false;
        }
    }
    // The same parameter holds either a mask vector or a scalar shift, so both forms are tried
    // unless the mask comes from a port.
    if (!isMaskFromPort(block)) {
        dspParamCheckerID shiftChecker = initNonNegativeRealScalarChecker(kPrefix);
        shiftChecker.setValueRule(1);
        if (!isBinaryVectorOrScalar(block, kParamMaskOrShift, vectorChecker, fragment::mapBlkMask(), shiftChecker,
                                    fragment::mapBlkMask())) {
            // A refused single real value was meant as a shift and gets the shift message.
            // Anything else, such as [1 2] or a matrix, is treated as a faulty mask.
            if (paramNumElements(block, kParamMaskOrShift) == 1 && isRealScalarOrVector(block, kParamMaskOrShift)) {
                raiseParamError<comm::system::shiftNotNonNegInteger>(block, kParamMaskOrShift, fragment::mapBlkMask());
            } else {
                raiseParamError<comm::system::outMaskGenPolyMismatch>(block, kParamMaskOrShift, fragment::mapBlkMask());
            }
            return false;
        }
    }
    // This has to come last: it relies on a polynomial already accepted above and on the
    // mask-or-shift value having one of its two valid forms.
    return shiftIsConvertible(block);
}

// Checks the two-element maximum size, which is used only when the output is variable-size and its
// length arrives on the size input. True means that the value is acceptable or not needed.
bool checkMaxOutSize(SysObjAdaptorSFun* block) {
    if (!isSizeFromInputValue(block)) return true;
    // Simulation mode 1 may leave the field empty; rowsFromDialog then uses one row for the port.
    if (sysobj::bsGetSimMode(block) == 1 && isParamEmpty(block, kParamMaxOutSize)) return true;
    const dspParam maxSize(block, kPrefix, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
    // An error recorded by now is kept and ends the check, so that no second message is raised
    // over it.
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    if (!maxSize.isEmpty()) {
        dspParamCheckerID checker = initPositiveRealVectorChecker(kPrefix);
        checker.setValueRule(1);
        checker.setDimsRule(3);
        checker.setSizeRule(1, 1, 2);
        // The size becomes a port dimension: it must fit an int32.
        if (passesSilently(checker, block, kParamMaxOutSize, fragment::mapBlkMaxOutSize()) &&
            maxSize.getRealValueAsDouble(0) <= kMaxInt32) {
            if (maxSize.getRealValueAsDouble(1) != 1.0) {
                raiseParamError<comm::system::maxOutSize2ndNot1>(block, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
                return false;
            }
            return true;
        }
    }
    // Empty values, wrong shapes and lengths beyond int32 all end here.
    raiseParamError<comm::system::maxOutSizeNot2ElRowVector>(block, kParamMaxOutSize, fragment::mapBlkMaxOutSize());
    return false;
}

// Every mode checks a given value: only an empty one may pass in mode 1,
// where getBitsPerWord then reads 1.
void checkPackedBits(SysObjAdaptorSFun* block) {
    // The outcome is not returned: a failure shows only in the block's error status, which
    // mdlCheckParameters reads before it goes on.
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamSignedOutput, "Signed packed words") ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamPackedType, 1, 2, "Packed output data type")) {
        return;
    }
    if (sysobj::bsGetSimMode(block) == 1 && isParamEmpty(block, kParamBitsPerWord)) return;
    const dspParam bits(block, kPrefix, kParamBitsPerWord, fragment::mapBlkNumberOfPackedBits());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    // The order matters: emptiness is excluded before element 0 is read. A width of 32 passes and
    // 33 is refused.
    if (bits.isEmpty() ||
        !passesSilently(initPositiveIntegerScalarChecker(kPrefix), block, kParamBitsPerWord,
                        fragment::mapBlkNumberOfPackedBits()) ||
        bits.getRealValueAsDouble(0) > 32.0) {
        raiseParamError<comm::system::numPackBitsWrongTypeOrSz>(block, kParamBitsPerWord, fragment::mapBlkNumberOfPackedBits());
    }
}

// Like checkPackedBits, this reports only through the error status. It is the last check on both
// the packed and the unpacked path.
void checkSampleTimeAndFrame(SysObjAdaptorSFun* block) {
    if (!(sysobj::bsGetSimMode(block) == 1 && isParamEmpty(block, kParamSampleTime))) {
        const dspParam sampleTime(block, kPrefix, kParamSampleTime, fragment::mapBlkSampleTime());
        if (sysobj::bsGetErrorStatus(block) != nullptr) return;
        // The inherited time -1 is negative and could not pass a checker for positive values, so
        // it is recognised separately and skips that checker.
        const bool inherited = sampleTime.isScalar() && sampleTime.getRealValueAsDouble(0) == -1.0;
        if (sampleTime.isEmpty() ||
            (!inherited && !passesSilently(initPositiveRule2ScalarChecker(kPrefix), block, kParamSampleTime,
                                           fragment::mapBlkSampleTime()))) {
            raiseParamError<comm::system::sampTimeNotRealFinPosScl>(block, kParamSampleTime, fragment::mapBlkSampleTime());
            return;
        }
    }
    const dspParam frameBased(block, kPrefix, kParamFrameBased, fragment::mapBlkFramebasedOutputs());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    // With frames switched off the samples-per-frame field is unused, so whatever it holds is left
    // unchecked.
    if (frameBased.getRealValueAsDouble(0) != 1.0) return;
    const dspParam samples(block, kPrefix, kParamSamplesPerFrame, fragment::mapBlkSamplesPerFrame());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    // The frame size becomes a port dimension: it must fit an int32.
    if (samples.isEmpty() ||
        !passesSilently(initPositiveIntegerScalarChecker(kPrefix), block, kParamSamplesPerFrame,
                        fragment::mapBlkSamplesPerFrame()) ||
        samples.getRealValueAsDouble(0) > kMaxInt32) {
        raiseParamError<comm::system::sampPerFrameNotPosInt>(block, kParamSamplesPerFrame, fragment::mapBlkSamplesPerFrame());
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsCheckboxParamValid;
    using VELSimCommon::dspIsPopupParamValid;
    // Popups and check boxes come first because the later checks branch on them through helpers
    // such as isMaskFromPort, which compare against particular popup values. The short-circuit
    // stops at the first invalid one.
    if (!dspIsPopupParamValid(block, kParamIniStateSource, 1, 2, "Initial-states source") ||
        !dspIsPopupParamValid(block, kParamMaskSource, 1, 2, "Mask source") ||
        !dspIsCheckboxParamValid(block, kParamVariableSize, "Variable-size output") ||
        !dspIsPopupParamValid(block, kParamMaxSizeSource, 1, 2, "Output size from") ||
        !dspIsCheckboxParamValid(block, kParamReset, "Reset input") ||
        !dspIsCheckboxParamValid(block, kParamFrameBased, fragment::mapBlkFramebasedOutputs())) {
        return;
    }
    if (!checkPolynomialStatesMask(block) || !checkMaxOutSize(block)) return;
    if (!dspIsCheckboxParamValid(block, kParamPacked, "Bit-packed output")) return;
    // The output-type popup is checked only for unpacked output and the packing fields only for
    // packed output, so a stale value in the unused group does not block the model.
    if (isPackedOutput(block)) {
        checkPackedBits(block);
        // checkPackedBits returns nothing, so the error status decides whether to continue; this
        // keeps its message from being followed by another.
        if (sysobj::bsGetErrorStatus(block) == nullptr) checkSampleTimeAndFrame(block);
    } else if (dspIsPopupParamValid(block, kParamOutputType, 1, 3, "Output data type, bits")) {
        checkSampleTimeAndFrame(block);
    }
}
