/*
 * Validates the fixed-point settings of the dialog and reports the first bad one of each group.
 * The public check functions feed a small description of their setting to one of two shared
 * routines: one for modes with listed codes, one for integer modes 1 to 3. Both check the mode
 * first, then the lengths which that mode uses, and return false once an error is raised. The
 * caller makes the length checkers beforehand and passes them to each check.
 */
#include "setting_checks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace diffeq {

namespace {

namespace fragment = dspshared::systemmessagefragment;
using Fragment = const resource_core::BaseMsgID& (*)();
using Raise = void (*)(SysObjAdaptorSFun*, int, const std::string&);

template <class F>
const resource_core::BaseMsgID& fragmentOf() {
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // The setting tables can store the function's address without constructing the message during
    // their own initialization.
    static const F f;
    return f;
}

// A refused setting, named "Parameter 20 (Tap sum word length)", with its
// value beside the text.
template <class M>
void raise(SysObjAdaptorSFun* block, int index, const std::string& field) {
    // The signature must match Raise, because the tables below store instances of this template as
    // function pointers.
    VELSimCommon::dspError(block, M(field), paramValueText(block, index));
}

// This is message text; the limit enforced is kMaxDialogFracLength in fracLengthPasses, so the two
// have to change together.
constexpr const char* kFracLengthRule = "a real integer scalar from -1024 to 1024";

// ---- The five data-type settings: mode m, word length m + 1, fraction m + 2.

struct DataTypeSetting {
    int mode;
    const char* name;   // "Accumulator": "Accumulator mode", "Accumulator word length", ...
    const char* codes;  // the mode's codes, "0, 2 or 3"
    // The list does not own its numbers, so a DataTypeSetting must not outlive the call expression
    // that builds it.
    std::initializer_list<double> values;
};

// One real, finite element of a numeric or logical class, among `values`.
bool isOneOf(SysObjAdaptorSFun* block, int index, std::initializer_list<double> values) {
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    // The null test comes first because the later calls need an array, and the element count must
    // be 1 before element 0 is read.
    if (a == nullptr || !(yxIsNumeric(a) || yxIsLogical(a)) || yxGetNumberOfElements(a) != 1 || yxIsComplex(a)) {
        return false;
    }
    const double v = yxGetRealElementAsDouble(a, 0);
    // NaN equals nothing and infinity is in no list, so neither needs a test of its own.
    return std::find(values.begin(), values.end(), v) != values.end();
}

// Runs class, mode value, word length and fraction length in that order. Each step relies on the
// one before: the mode must be one of its codes before it can decide which lengths matter.
bool checkDataTypeSetting(SysObjAdaptorSFun* block, const LengthCheckers& checkers, const DataTypeSetting& s) {
    const std::string name = s.name;
    const std::string modeField = VELSimCommon::dspParamField(s.mode, name + " mode");
    if (!VELSimCommon::dspParamClassFits(block, s.mode, modeField, true)) {
        return false;
    }
    if (!isOneOf(block, s.mode, s.values)) {
        VELSimCommon::dspError(block, velshared::system::paramCheckFailed(modeField, s.codes),
                               paramValueText(block, s.mode));
        return false;
    }
    const double v = readFilterDouble(block, s.mode);
    // Modes above 1 take their format from elsewhere, so whatever stands in the unused length
    // fields is not checked.
    if (!(v >= 0.0 && v <= 1.0)) {
        return true;
    }
    const int word = s.mode + 1;
    if (!wordLengthPasses(block, checkers, word, fragment::mapBlkWordLength())) {
        raise<dspshared::system::sgnFixptWdLenWrong1>(block, word,
                                                      VELSimCommon::dspParamField(word, name + " word length"));
        return false;
    }
    const int fraction = s.mode + 2;
    // Mode 1 needs a word length but no fraction length, which getCoefficientWordFracLengths
    // computes from the coefficients. Mode 0 needs both.
    if (v == 0.0 && !fracLengthPasses(block, checkers, fraction, fragment::mapBlkFractionLength())) {
        VELSimCommon::dspError(block,
                               dspshared::system::fixptFracLenNotInt1(
                                   VELSimCommon::dspParamField(fraction, name + " fraction length"), kFracLengthRule),
                               paramValueText(block, fraction));
        return false;
    }
    return true;
}

// ---- The integer modes 1..3: mode 1 needs nothing, 2 and 3 their lengths.

struct LengthItem {
    int index;
    Fragment fragment;
    // Called with the block, the parameter index and the display name of the field.
    Raise failure;
    bool filterObjectInputOnly;  // checked only when parameter 0 is 3 and 14 is 2
};

struct ModeSetting {
    int mode;
    const char* modeName;
    Raise modeFailure;
    // Unfilled places hold null function pointers, so numWords must not exceed the entries given;
    // the same goes for fractions and numFractions.
    LengthItem words[3];
    int numWords;
    LengthItem fractions[2];
    int numFractions;
};

// Exactly one finite real double element, integer-valued, within [1, 3] (a
// sparse or non-numeric value is refused for its class before).
bool isValidIntegerMode(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    // Stricter than isOneOf: logical and integer classes are refused, and just double passes.
    if (a == nullptr || yxGetNumberOfElements(a) != 1 || yxIsComplex(a) || yxIsSparse(a) || !yxIsDouble(a)) {
        return false;
    }
    const double v = yxGetScalar(a);
    // 2.5 fails the floor comparison, and 4 fails the range.
    return std::isfinite(v) && v == std::floor(v) && v >= 1.0 && v <= 3.0;
}

bool filterObjectInputFixed(SysObjAdaptorSFun* block) {
    return isFilterObjectMode(block) && readFilterMode(block, kParamDfiltInputMode) == 2;
}

bool checkModeSetting(SysObjAdaptorSFun* block, const LengthCheckers& checkers, const ModeSetting& s) {
    const std::string modeField = VELSimCommon::dspParamField(s.mode, s.modeName);
    if (!VELSimCommon::dspParamClassFits(block, s.mode, modeField, true)) {
        return false;
    }
    if (!isValidIntegerMode(block, s.mode)) {
        s.modeFailure(block, s.mode, modeField);
        return false;
    }
    // Mode 1 needs no lengths, so the length fields may hold anything.
    if (readFilterDouble(block, s.mode) == 1.0) {
        return true;
    }
    const bool objectInput = filterObjectInputFixed(block);
    for (int i = 0; i < s.numWords; ++i) {
        const LengthItem& w = s.words[i];
        // An item reserved for filter-object input is passed over otherwise, so a bad value in it
        // raises no error there.
        if ((!w.filterObjectInputOnly || objectInput) && !wordLengthPasses(block, checkers, w.index, w.fragment())) {
            // The fragment that names the field for the checker also names it in the message,
            // which keeps the two labels the same.
            w.failure(block, w.index, VELSimCommon::dspParamField(w.index, w.fragment()));
            return false;
        }
    }
    // Reached when all the word lengths that apply have passed, so a bad word length is reported
    // ahead of a bad fraction length.
    for (int i = 0; i < s.numFractions; ++i) {
        const LengthItem& f = s.fractions[i];
        if (!fracLengthPasses(block, checkers, f.index, f.fragment())) {
            f.failure(block, f.index, VELSimCommon::dspParamField(f.index, f.fragment()));
            return false;
        }
    }
    return true;
}

const ModeSetting kTapSum{
    kParamTapSumMode,
    "Tap sum mode",
    raise<dsp::system::invalidTapSumMode>,
    {{20, fragmentOf<fragment::mapBlkTapSumWordLength>, raise<dsp::system::tapSumWordLenWrong>, false}},
    1,
    {{21, fragmentOf<fragment::mapBlkTapSumFracLength>, raise<dsp::system::tapSumFracLenNotInt>, false}},
    1};

const ModeSetting kMultiplicand{
    kParamMultiplicandMode,
    "Multiplicand mode",
    raise<dsp::system::invalidTapSumMode>,
    {{29, fragmentOf<fragment::mapBlkMultiplicandWordLength>, raise<dsp::system::multWordLenOutRange>, false}},
    1,
    {{30, fragmentOf<fragment::mapBlkMultiplicandFracLength>, raise<dsp::system::tapSumFracLenNotInt>, false}},
    1};

// Parameter 23 is checked in modes 2 and 3 alike, while 24 and 26 join in for fixed filter-object
// input. Both fraction lengths are checked in either case.
const ModeSetting kSectionIO{
    kParamSectionIOMode,
    "Stage input/output mode",
    raise<dsp::system::sectIoModeArgInvalid>,
    {{23, fragmentOf<fragment::mapBlkStageIoWordLength>, raise<dsp::system::secIOWordLenWrongVal>, false},
     {24, fragmentOf<fragment::mapBlkStageInputWordLength>, raise<dsp::system::secInWordLenWrongVal>, true},
     {26, fragmentOf<fragment::mapBlkStageOutputWordLength>, raise<dsp::system::sectOutWordLenOutRange>, true}},
    3,
    {{25, fragmentOf<fragment::mapBlkStageInputFracLength>, raise<dsp::system::sectionInFracLenNotInt>, false},
     {27, fragmentOf<fragment::mapBlkStageOutputFracLength>, raise<dsp::system::sectionOutFracLenNotInt>, false}},
    2};

}  // namespace

LengthCheckers makeLengthCheckers() {
    return {VELSimCommon::dspGetWordLengthChecker(VELSimCommon::ProductPrefix::dsp, 2, 128),
            VELSimCommon::dspGetFracLengthChecker(VELSimCommon::ProductPrefix::dsp)};
}

bool wordLengthPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers, int index,
                      const resource_core::BaseMsgID& fragment) {
    // The checker is asked to stay silent because the callers here raise their own message on
    // false; reporting in both places would show the error twice.
    return checkers.word.check(block, index, fragment, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

bool fracLengthPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers, int index,
                      const resource_core::BaseMsgID& fragment) {
    // The checker must accept the value before it is read as a number for the range test.
    if (!checkers.fraction.check(block, index, fragment, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        return false;
    }
    // The bound holds for both signs and includes the limit itself.
    return std::fabs(readFilterDouble(block, index)) <= kMaxDialogFracLength;
}

bool checkCoefficientSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    // The one setting here that accepts mode 1, and so the one that stops after the word length.
    return checkDataTypeSetting(block, checkers, {kParamCoeffMode, "Coefficient", "0, 1 or 2", {0, 1, 2}});
}

bool checkProductOutputSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    // These codes match the cases of getProductOutputWordFracLengths. A code accepted here without
    // a case there would yield zero lengths.
    return checkDataTypeSetting(block, checkers, {kParamProdOutMode, "Product output", "0 or 2", {0, 2}});
}

bool checkAccumulatorSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    // Code 3 follows the product output, whose own settings are checked separately by
    // checkProductOutputSettings.
    return checkDataTypeSetting(block, checkers, {kParamAccumMode, "Accumulator", "0, 2 or 3", {0, 2, 3}});
}

bool checkStateSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    return checkDataTypeSetting(block, checkers, {kParamStateMode, "State", "0, 2 or 4", {0, 2, 4}});
}

bool checkOutputSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    // Code 4 takes the accumulator format in getOutputWordFracLengths, so no output lengths are
    // checked for it.
    return checkDataTypeSetting(block, checkers, {kParamOutputMode, "Output", "0, 2 or 4", {0, 2, 4}});
}

bool checkTapSumSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    return checkModeSetting(block, checkers, kTapSum);
}

bool checkMultiplicandSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    return checkModeSetting(block, checkers, kMultiplicand);
}

bool checkSectionIOSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers) {
    return checkModeSetting(block, checkers, kSectionIO);
}

}  // namespace diffeq
