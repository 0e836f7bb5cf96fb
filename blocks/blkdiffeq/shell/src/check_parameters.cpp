// The ordered checks of the filter dialog. Each step stops at its first
// failure and leaves that failure's message pending.
#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/messages.h"
#include "setting_checks.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace diffeq;
namespace fragment = dspshared::systemmessagefragment;
using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;

namespace {

// The host's error status is the channel every step shares: a non-null pointer means a message is
// waiting. It is needed after constructing a dspParam, which has no return value to test.
bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

// Checker A (any finite values) and C (the same rules, for the section
// matrix); B adds the non-empty vector rule.
dspParamCheckerID valueChecker() {
    dspParamCheckerID checker(ProductPrefix::dsp);
    checker.setValueClass(6);
    checker.setValueRule(2);
    return checker;
}

dspParamCheckerID vectorChecker() {
    dspParamCheckerID checker = valueChecker();
    checker.setDimsRule(2);
    return checker;
}

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    // The checker is told to report, so a failure already has its message and callers just return
    // false.
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool isEmptyParam(SysObjAdaptorSFun* block, int index) {
    // A parameter the host does not supply counts as empty; testing for null first keeps it away
    // from yxIsEmpty.
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    return a == nullptr || yxIsEmpty(a);
}

bool simModeAllowsEmpty(SysObjAdaptorSFun* block) {
    // In this mode the coefficient checks accept an empty parameter and stop before reading
    // elements or comparing sizes.
    return sysobj::bsGetSimMode(block) == 1;
}

// Step 1, and the two configurations no filter path supports: second-order
// sections from ports (no coefficient run-time parameters would exist for
// them) and an FIR structure outside 0, 1, 6, 7, 8 (no kernel).
bool popupsPass(SysObjAdaptorSFun* block) {
    // Ranges come first because all later steps compare these popups with enum values. A filter
    // type of 7, for example, would otherwise be treated as neither FIR nor sections and be
    // checked as a filter with other coefficients.
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamCoeffSource, 1, 3, kNameCoeffSource) ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamFilterType, 0, 3, kNameFilterType) ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamStructure, 0, 8, kNameStructure) ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamInputProcessing, 1, 3, kNameInputProcessing)) {
        return false;
    }
    const int type = readFilterMode(block, kParamFilterType);
    // Refusing this pair here means that dialogCoefficientsPass never has to deal with sections
    // whose coefficients are not in the dialog.
    if (type == kSos && readFilterMode(block, kParamCoeffSource) == kCoeffsFromPorts) {
        refuseSectionsFromPorts(block);
        return false;
    }
    const int structure = readFilterMode(block, kParamStructure);
    const bool firStructure = structure == kDirectForm || structure == kDirectFormTransposed ||
                              structure == kLattice || structure == kSymmetric || structure == kAntisymmetric;
    if (type == kFir && !firStructure) {
        refuseStructureForType(block);
        return false;
    }
    return true;
}

// Step 2.
bool initialConditionsPass(SysObjAdaptorSFun* block) {
    const dspParamCheckerID a = valueChecker();
    // Only the parameters the structure uses are checked, so a bad value left in the other ones
    // does not block the dialog.
    if (isDF1Structure(block)) {
        return passes(a, block, kParamNumInitialConditions, fragment::mapBlkNumeratorInitialConditions()) &&
               passes(a, block, kParamDenInitialConditions, fragment::mapBlkDenominatorInitialConditions());
    }
    return passes(a, block, kParamInitialConditions, fragment::mapBlkInitialConditions());
}

// Step 3, second-order sections: five rows, one scale value more than sections.
bool sectionCoefficientsPass(SysObjAdaptorSFun* block) {
    // The matrix takes the plain value checker, because the vector rule would refuse its five
    // rows; the scale values must be a vector.
    if (!passes(valueChecker(), block, kParamSosMatrix, fragment::mapBlkSosMatrix()) ||
        !passes(vectorChecker(), block, kParamScaleValues, fragment::mapBlkScaleValues())) {
        return false;
    }
    // This has to come before the size checks: an empty matrix does not have five rows and would
    // be refused there.
    if (simModeAllowsEmpty(block) &&
        (isEmptyParam(block, kParamSosMatrix) || isEmptyParam(block, kParamScaleValues))) {
        return true;
    }
    const dspParam sos(block, ProductPrefix::dsp, kParamSosMatrix, fragment::mapBlkSosMatrix());
    // Construction can leave a message pending, so the object must not be used, nor the next one
    // built, before this test.
    if (errorPending(block)) {
        return false;
    }
    const dspParam scale(block, ProductPrefix::dsp, kParamScaleValues, fragment::mapBlkScaleValues());
    if (errorPending(block)) {
        return false;
    }
    // The test is for five rows with one column per section, whatever the identifier's name
    // suggests. A 5-by-3 matrix is three sections; a 3-by-5 one is refused.
    if (sos.getNumberOfRows() != 5) {
        raiseErrorWithValues<dsp::system::sosMatNotMx6>(
            block,
            "parameter 8 has " + std::to_string(sos.getNumberOfRows()) + " rows and " +
                std::to_string(sos.getNumberOfColumns()) + " columns",
            VELSimCommon::dspParamField(kParamSosMatrix, fragment::mapBlkSosMatrix()));
        return false;
    }
    // Three sections need four scale values. A single value does not stand for all of them: with
    // two sections it is refused. Widening to long long keeps the + 1 from overflowing and avoids
    // mixing signed and unsigned counts.
    if (static_cast<long long>(scale.getNumberOfElements()) != static_cast<long long>(sos.getNumberOfColumns()) + 1) {
        raiseErrorWithValues<dsp::system::scaleValNotScalarOrWrongLen>(
            block,
            std::to_string(sos.getNumberOfColumns()) + " sections, " + std::to_string(scale.getNumberOfElements()) +
                " scale values",
            VELSimCommon::dspParamField(kParamScaleValues, fragment::mapBlkScaleValues()),
            VELSimCommon::dspParamField(kParamSosMatrix, fragment::mapBlkSosMatrix()));
        return false;
    }
    return true;
}

// Step 3, the other filter types.
bool vectorCoefficientsPass(SysObjAdaptorSFun* block) {
    const dspParamCheckerID b = vectorChecker();
    const int type = readFilterMode(block, kParamFilterType);
    // The structure is tested before the type, because a lattice takes reflection coefficients in
    // place of a numerator whether it is FIR or all-pole. An all-pole filter of another structure
    // has no numerator and goes straight on to the denominator.
    if (readFilterMode(block, kParamStructure) == kLattice) {
        if (!passes(b, block, kParamReflection, fragment::mapBlkReflectionCoefficients())) {
            return false;
        }
    } else if (type != kAllPole && !passes(b, block, kParamNumerator, fragment::mapBlkNumeratorCoefficients())) {
        return false;
    }
    // FIR filters and all-pole lattices are finished here.
    if (!hasDenominatorCoefficients(block)) {
        return true;
    }
    if (!passes(b, block, kParamDenominator, fragment::mapBlkDenominatorCoefficients())) {
        return false;
    }
    // An empty denominator has no element 0 for the test below to read.
    if (simModeAllowsEmpty(block) && isEmptyParam(block, kParamDenominator)) {
        return true;
    }
    const dspParam den(block, ProductPrefix::dsp, kParamDenominator, fragment::mapBlkDenominatorCoefficients());
    if (errorPending(block)) {
        return false;
    }
    // Both parts must be zero to fail, so 0 + 2i passes. A zero leading coefficient cannot be
    // divided out to normalise the filter. The stricter rule that it equals 1 belongs to
    // checkA0IsOne.
    if (den.getRealValueAsDouble(0) == 0.0 && den.getImagValueAsDouble(0) == 0.0) {
        raiseParamError<dsp::system::firstDenCoeffZero>(block, kParamDenominator,
                                                        fragment::mapBlkDenominatorCoefficients());
        return false;
    }
    return true;
}

bool dialogCoefficientsPass(SysObjAdaptorSFun* block) {
    // With coefficients from ports, the dialog's coefficient parameters play no part.
    // Filter-object mode counts as dialog and is checked.
    if (!coeffsFromDialog(block)) {
        return true;
    }
    if (readFilterMode(block, kParamFilterType) == kSos) {
        return sectionCoefficientsPass(block);
    }
    return vectorCoefficientsPass(block);
}

// A fraction length checked when its mode is 0.
template <class Failure>
bool denominatorLengthPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers, int mode, int index,
                             const resource_core::BaseMsgID& field) {
    // Any mode other than 0 passes without the length being read, so a leftover entry does no
    // harm. fracLengthPasses only gives a verdict; the message is the caller's template argument.
    if (readFilterMode(block, mode) != 0 || fracLengthPasses(block, checkers, index, field)) {
        return true;
    }
    raiseParamError<Failure>(block, index, field);
    return false;
}

// Step 5: the denominator's own fraction lengths (IIR and sections).
bool denominatorLengthsPass(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    const int type = readFilterMode(block, kParamFilterType);
    // FIR and all-pole filters have a single coefficient set, so there is no second fraction
    // length to check.
    if (type != kIir && type != kSos) {
        return true;
    }
    // The coefficient mode governs this length, and the scale values' length below as well;
    // products and accumulators each go by their own mode.
    if (!denominatorLengthPasses<dsp::system::denFracLenNotInt>(block, checkers, kParamCoeffMode, kParamDenFracLength,
                                                                fragment::mapBlkDenominatorFractionLength())) {
        return false;
    }
    if (type == kSos &&
        !denominatorLengthPasses<dsp::system::scaleFracLenNotInt>(block, checkers, kParamCoeffMode,
                                                                  kParamScaleValueFracLength,
                                                                  fragment::mapBlkScaleValueFractionLength())) {
        return false;
    }
    return denominatorLengthPasses<dsp::system::denProdOutFracLenNotInt>(
               block, checkers, kParamProdOutMode, kParamDenProdOutFracLength,
               fragment::mapBlkDenominatorProductOutputFractionLength()) &&
           denominatorLengthPasses<dsp::system::denAccFracLenNotInt>(
               block, checkers, kParamAccumMode, kParamDenAccumFracLength,
               fragment::mapBlkDenominatorAccumulatorFractionLength());
}

// Step 8: states of the structures that keep them in their own type.
bool stateSettingsPass(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    const int structure = readFilterMode(block, kParamStructure);
    // Codes 1, 3, 4, 5 and 6 go on. Structures 0, 2, 7 and 8 pass with their state settings
    // unread.
    const bool hasStateType = structure == kDF1T || structure == kDF2 || structure == kDF2T ||
                              structure == kDirectFormTransposed || structure == kLattice;
    if (!hasStateType) {
        return true;
    }
    if (!checkStateSettings(block, checkers)) {
        return false;
    }
    // Of the structures that get this far, only 3 keeps separate numerator and denominator states,
    // so only it needs the second fraction length and the multiplicand settings.
    if (structure != kDF1T) {
        return true;
    }
    return denominatorLengthPasses<dsp::system::denStateFracLenNotInt>(
               block, checkers, kParamStateMode, kParamDenStateFracLength,
               fragment::mapBlkDenominatorStateFractionLength()) &&
           checkMultiplicandSettings(block, checkers);
}

// Step 12: the filter-object input type.
bool filterObjectInputPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    // Parameters 15 and 16 matter only in filter-object mode with input mode 2; otherwise their
    // contents are ignored.
    if (!isFilterObjectMode(block) || readFilterMode(block, kParamDfiltInputMode) != 2) {
        return true;
    }
    if (!wordLengthPasses(block, checkers, kParamDfiltInputWordLength, fragment::mapBlkDfiltInputWordLength())) {
        raiseParamError<dsp::system::dfiltInWordLenOutRange>(block, kParamDfiltInputWordLength,
                                                             fragment::mapBlkDfiltInputWordLength());
        return false;
    }
    if (!fracLengthPasses(block, checkers, kParamDfiltInputFracLength, fragment::mapBlkDfiltInputFractionLength())) {
        raiseParamError<dsp::system::dfiltInFracLenNotInt>(block, kParamDfiltInputFracLength,
                                                           fragment::mapBlkDfiltInputFractionLength());
        return false;
    }
    return true;
}

bool allChecksPass(SysObjAdaptorSFun* block) {
    // The order matters: later steps rely on popups in range, and the short circuit keeps a later
    // failure from replacing the first message.
    if (!popupsPass(block) || !initialConditionsPass(block) || !dialogCoefficientsPass(block)) {
        return false;
    }
    // Built once and shared by all the length checks that follow.
    const LengthCheckers checkers = makeLengthCheckers();
    // Either sign ends the sequence: a false result, or a message left pending by a call that
    // returned true.
    if (!checkCoefficientSettings(block, checkers) || errorPending(block)) {
        return false;
    }
    if (!denominatorLengthsPass(block, checkers) || errorPending(block)) {
        return false;
    }
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    if (type == kSos && !checkSectionIOSettings(block, checkers)) {
        return false;
    }
    if (!stateSettingsPass(block, checkers)) {
        return false;
    }
    // Only these two structures add pairs of taps before multiplying, so only they have a tap sum
    // format to check.
    if (type == kFir && (structure == kSymmetric || structure == kAntisymmetric) &&
        !checkTapSumSettings(block, checkers)) {
        return false;
    }
    if (!checkProductOutputSettings(block, checkers) || !checkAccumulatorSettings(block, checkers) ||
        !checkOutputSettings(block, checkers)) {
        return false;
    }
    // Out-of-range popups have to be caught here, because the getters do not complain:
    // getRoundingMode falls back to floor and getOverflowMode clamps to 0..1. The range 1..7
    // matches the seven entries of the rounding table.
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamRounding, 1, 7, fragment::mapBlkFixedpointRoundingMode()) ||
        !VELSimCommon::dspIsPopupParamValid(block, kParamOverflow, 1, 2, fragment::mapBlkFixedpointOverflowMode())) {
        return false;
    }
    return filterObjectInputPasses(block, checkers);
}

}  // namespace

void checkFilterParameters(SysObjAdaptorSFun* block) {
    // The result is dropped on purpose, since the host learns of a failure from the pending
    // message alone.
    allChecksPass(block);
}
