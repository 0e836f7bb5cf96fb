// The run-time parameters. Layout: "ICRTP" at 0; the coefficient sets
// (dialog coefficients only) from 1: IIR numerator and denominator, the one
// set of FIR and all-pole filters, the section matrix and scale values on
// the floating-point path, or the split numerators, denominators and scale
// values on the fixed-point path; "IC2RTP" after them for direct form I.
#include <array>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/message_values.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"
#include "velshared/wordlength.h"
#include "workvectors/registration.h"

using namespace diffeq;
using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;
using VELSimCommon::dspParam;
using VELSimCommon::ProductPrefix;

namespace {

bool errorPending(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// The parameter count and the registration both rest on this test, so the indices handed out match
// the number reserved.
bool splitsSections(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamFilterType) == kSos && !canUseFloatFastPath(block, 0);
}

// Coefficient run-time parameters of the configuration.
int numCoefficientRtps(SysObjAdaptorSFun* block) {
    // Coefficients from ports take no run-time parameters, which puts "IC2RTP" at index 1.
    if (!coeffsFromDialog(block)) {
        return 0;
    }
    switch (readFilterMode(block, kParamFilterType)) {
        case kIir:
            return 2;
        case kSos:
            // Split sections register numerators, denominators and scale values; unsplit ones
            // register the whole matrix and the scale values.
            return splitsSections(block) ? 3 : 2;
        default:
            return 1;
    }
}

// The dialog parameter holding the one coefficient set of FIR and all-pole filters.
int singleSetParam(SysObjAdaptorSFun* block) {
    // Tested before the filter type, because a lattice takes reflection coefficients whether it is
    // FIR or all-pole.
    if (readFilterMode(block, kParamStructure) == kLattice) {
        return kParamReflection;
    }
    return readFilterMode(block, kParamFilterType) == kAllPole ? kParamDenominator : kParamNumerator;
}

const resource_core::BaseMsgID& fragmentOf(int index) {
    // Static, because the function returns references that must outlive the call.
    static const fragment::mapBlkNumeratorCoefficients numerator;
    static const fragment::mapBlkDenominatorCoefficients denominator;
    static const fragment::mapBlkReflectionCoefficients reflection;
    static const fragment::mapBlkScaleValues scale;
    switch (index) {
        case kParamDenominator:
            return denominator;
        case kParamReflection:
            return reflection;
        case kParamScaleValues:
            return scale;
        default:
            return numerator;
    }
}

int bestPrecisionOfParam(SysObjAdaptorSFun* block, int index, int wordLength) {
    const dspParam p(block, ProductPrefix::dsp, index, fragmentOf(index));
    return p.getBestPrecisionFracLength(wordLength, true);
}

// The split section coefficients, freed on every path.
struct SplitSections {
    SysObjAdaptorSFun* block;
    // Stays null when the sections are not split; registerCoefficients tests this to choose
    // between the two section layouts.
    double* numerators = nullptr;
    double* denominators = nullptr;
    // Together with the complexity, filled in only after a successful split; coefficientTypes
    // needs both to know how many values to scan.
    std::int64_t sections = 0;
    bool complex = false;
    explicit SplitSections(SysObjAdaptorSFun* b) : block(b) {}
    ~SplitSections() {
        VELSimCommon::bnFree(numerators);
        VELSimCommon::bnFree(denominators);
    }
    // A copy would free the same two arrays a second time.
    SplitSections(const SplitSections&) = delete;
    SplitSections& operator=(const SplitSections&) = delete;
};

// Data types of the first coefficient set, the denominators and the scale
// values; false with an error pending.
struct CoefficientTypes {
    int first = 0;
    int denominator = 0;
    int scale = 0;
};

// Mode 0 takes word and fraction lengths from the settings. Mode 1 takes only the word length from
// them and mode 2 uses the input's; both then derive each fraction length from the coefficient
// values. For fixed-point sections in modes 1 and 2, the split must already be filled in, because
// its arrays are scanned here.
bool coefficientTypes(SysObjAdaptorSFun* block, const SplitSections& split, CoefficientTypes* types) {
    const int inputType = bsGetInputPortDataType(block, 0);
    *types = {inputType, inputType, inputType};
    // Without a fixed-point input, all three sets keep the input type assigned above.
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return true;
    }
    const int mode = readFilterMode(block, kParamCoeffMode);
    int wordLength = 0;
    if (mode == 0 || mode == 1) {
        wordLength = readFilterWordLength(block, kParamCoeffMode + 1);
    } else if (mode == 2) {
        wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    } else {
        VELSimCommon::dspError(block, dsp::system::invalidModeSpecCoefFixpt());
        return false;
    }
    const int type = readFilterMode(block, kParamFilterType);
    int firstFrac = 0;
    int denFrac = 0;
    int scaleFrac = 0;
    if (mode == 0) {
        firstFrac = readFilterMode(block, kParamCoeffMode + 2);
        // The denominator length matters only to IIR and section filters. The 0 given to other
        // types is not used, as no denominator type is built for them below.
        denFrac = type == kIir || type == kSos ? readIntParam17(block) : 0;
        scaleFrac = type == kSos ? readFilterMode(block, kParamScaleValueFracLength) : 0;
    } else if (type == kSos) {
        const int n = static_cast<int>(split.sections);
        // Numerators and denominators are measured apart, so large values in one set do not cost
        // the other precision. The counts follow the split: 4 sections give 12 numerators and 8
        // denominators.
        firstFrac = VELSimCommon::dspComputeBestPrecFracLength(
            VELSimCommon::dspGetDoubleValueWithMaxAbsVal(split.numerators, 3 * n, split.complex), wordLength, 1);
        denFrac = VELSimCommon::dspComputeBestPrecFracLength(
            VELSimCommon::dspGetDoubleValueWithMaxAbsVal(split.denominators, 2 * n, split.complex), wordLength, 1);
        scaleFrac = bestPrecisionOfParam(block, kParamScaleValues, wordLength);
    } else if (type == kIir) {
        firstFrac = bestPrecisionOfParam(block, kParamNumerator, wordLength);
        denFrac = bestPrecisionOfParam(block, kParamDenominator, wordLength);
    } else {
        firstFrac = bestPrecisionOfParam(block, singleSetParam(block), wordLength);
    }
    // Reading the parameters above can raise an error, so this is tested before a type is built
    // from their lengths.
    if (errorPending(block)) {
        return false;
    }
    types->first = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, firstFrac, 2);
    if (errorPending(block)) {
        return false;
    }
    // Sets the filter does not have keep the input type from the start of the function.
    if (type == kIir || type == kSos) {
        types->denominator = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, denFrac, 2);
    }
    if (type == kSos) {
        types->scale = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, scaleFrac, 2);
    }
    return !errorPending(block);
}

void checkDialogA0(SysObjAdaptorSFun* block) {
    const dspParam denominator(block, ProductPrefix::dsp, kParamDenominator, fragmentOf(kParamDenominator));
    // Reading the parameter may itself raise an error; its a0 is examined only when none is
    // pending.
    if (!errorPending(block)) {
        checkA0IsOne(block, denominator);
    }
}

bool isParamComplex(SysObjAdaptorSFun* block, int index) {
    const dspParam p(block, ProductPrefix::dsp, index, fragmentOf(index));
    return p.isComplex();
}

// Dialog coefficients. False when an error ends the registration; an a0
// message leaves it going.
bool registerCoefficients(SysObjAdaptorSFun* block) {
    // Lives until the function returns, so the arrays last through the type choice and the
    // registration.
    SplitSections split(block);
    const int type = readFilterMode(block, kParamFilterType);
    // Must come before coefficientTypes, which reads the split arrays to find the best fraction
    // lengths.
    if (splitsSections(block)) {
        splitSosCoefficients(block, &split.numerators, &split.denominators);
        if (errorPending(block)) {
            return false;
        }
        const dspParam sos(block, ProductPrefix::dsp, kParamSosMatrix, fragment::mapBlkSosMatrix());
        split.sections = sos.getNumberOfColumns();
        split.complex = sos.isComplex();
    }
    CoefficientTypes types;
    if (!coefficientTypes(block, split, &types)) {
        return false;
    }
    if (type == kSos && split.numerators == nullptr) {
        bsRegDlgParamAsRunTimeParam(block, kParamSosMatrix, 1, "RTP1COEFF", types.first);
        // The scale values take the complexity of run-time parameter 1, so the matrix has to be
        // registered first.
        bsRegDlgParamAsRunTimeParamFull(block, kParamScaleValues, 2, "RTP2COEFF", types.scale,
                                        VELSimCommon::GetRTPIsComplex(block, 1) ? 1 : 0);
        return !errorPending(block);
    }
    if (type == kSos) {
        const int sections = static_cast<int>(split.sections);
        // Both split sets come from the section matrix, so each names it as its dialog parameter.
        const int dlg[] = {kParamSosMatrix};
        // One column per section: 4 sections give a 3 by 4 numerator and a 2 by 4 denominator
        // array.
        const int numDims[] = {3, sections};
        const int denDims[] = {2, sections};
        const int complex = split.complex ? 1 : 0;
        VELSimCommon::ConvertDTypeAndCreateRTP(block, split.numerators, 2, numDims, 0, complex, 1, "RTP1COEFF",
                                               types.first, -1, 1, 1, dlg);
        if (errorPending(block)) {
            return false;
        }
        VELSimCommon::ConvertDTypeAndCreateRTP(block, split.denominators, 2, denDims, 0, complex, 2, "RTP2COEFF",
                                               types.denominator, -1, 1, 1, dlg);
        if (errorPending(block)) {
            return false;
        }
        bsRegDlgParamAsRunTimeParam(block, kParamScaleValues, 3, "RTP3COEFF", types.scale);
        return !errorPending(block);
    }
    if (type == kIir) {
        checkDialogA0(block);
        // When just one of the two sets is complex, both are registered as complex so that they
        // agree: a real numerator beside a complex denominator gives 1 for each. When they already
        // match, -1 is passed.
        const int k = isParamComplex(block, kParamNumerator) != isParamComplex(block, kParamDenominator) ? 1 : -1;
        bsRegDlgParamAsRunTimeParamFull(block, kParamNumerator, 1, "RTP1COEFF", types.first, k);
        bsRegDlgParamAsRunTimeParamFull(block, kParamDenominator, 2, "RTP2COEFF", types.denominator, k);
        return true;
    }
    const int set = singleSetParam(block);
    // Of the single sets, only the all-pole denominator starts with an a0 to check.
    if (set == kParamDenominator) {
        checkDialogA0(block);
    }
    bsRegDlgParamAsRunTimeParam(block, set, 1, "RTP1COEFF", types.first);
    return true;
}

// Types and complexities of the two initial-condition parameters: those of
// the work vectors they fill.
struct InitialConditionTypes {
    int numeratorType;
    int numeratorComplex;
    int denominatorType;
    int denominatorComplex;
};

// Starts with the general state type and complexity for both parameters, then overrides them where
// the numerator and denominator states differ. Complexity is settled before the fixed-point test
// because it also matters to other inputs. False means that a type could not be made.
bool df1InitialConditions(SysObjAdaptorSFun* block, InitialConditionTypes* types) {
    const int states = getStateDataTypeId(block);
    const int c = isFilterStateComplex(block) ? 1 : 0;
    *types = {states, c, states, c};
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    const int outputComplex = VELSimCommon::isOutputComplex(block, 0) ? 1 : 0;
    if (structure == kDF1 && type == kSos) {
        types->numeratorComplex = outputComplex;
        types->denominatorComplex = outputComplex;
    } else if (structure == kDF1 && !canUseFloatFastPath(block, 0)) {
        types->numeratorComplex = VELSimCommon::isInputComplex(block, 0) ? 1 : 0;
        types->denominatorComplex = outputComplex;
    }
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return true;
    }
    // Past inputs and past outputs are stored just as they pass the ports, so the port types
    // apply.
    if (structure == kDF1 && type == kIir) {
        types->numeratorType = bsGetInputPortDataType(block, 0);
        types->denominatorType = bsGetOutputPortDataType(block, 0);
    } else if (structure == kDF1) {
        int inWord = 0, inFrac = 0, outWord = 0, outFrac = 0;
        getSectionIOWordFracLengths(block, &inWord, &inFrac, &outWord, &outFrac);
        types->numeratorType = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, inWord, inFrac, 2);
        types->denominatorType = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, outWord, outFrac, 2);
        if (errorPending(block)) {
            return false;
        }
    } else {
        getNumDenStateDataTypeIds(block, &types->numeratorType, &types->denominatorType);
    }
    // A negative type id is no usable type; the caller then registers neither parameter.
    return types->numeratorType >= 0 && types->denominatorType >= 0;
}

void registerInitialConditions(SysObjAdaptorSFun* block) {
    if (!usesDf1Layout(block)) {
        const int c = isFilterStateComplex(block) ? 1 : 0;
        const int states = getStateDataTypeId(block);
        if (states >= 0) {
            bsRegDlgParamAsRunTimeParamFull(block, kParamInitialConditions, 0, "ICRTP", states, c);
        }
        return;
    }
    InitialConditionTypes types{};
    if (!df1InitialConditions(block, &types)) {
        return;
    }
    bsRegDlgParamAsRunTimeParamFull(block, kParamNumInitialConditions, 0, "ICRTP", types.numeratorType,
                                    types.numeratorComplex);
    bsRegDlgParamAsRunTimeParamFull(block, kParamDenInitialConditions, ic2RunTimeParamIndex(block), "IC2RTP",
                                    types.denominatorType, types.denominatorComplex);
}

}  // namespace

// Derived from the configuration rather than stored, so registration and the later state
// initialisation find the same entry. With dialog coefficients, IIR gives 1 + 2 = 3 and split
// sections 1 + 3 = 4.
int ic2RunTimeParamIndex(SysObjAdaptorSFun* block) {
    return 1 + numCoefficientRtps(block);
}

void registerFilterRunTimeParams(SysObjAdaptorSFun* block) {
    const int count = 1 + numCoefficientRtps(block) + (usesDf1Layout(block) ? 1 : 0);
    if (!bsSetNumRunTimeParams(block, count)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    if (coeffsFromDialog(block)) {
        // A failure here also skips the initial conditions; the error already pending explains
        // why.
        if (!registerCoefficients(block)) {
            return;
        }
    } else {
        const int type = readFilterMode(block, kParamFilterType);
        // Port values are not known yet, so a0 cannot be checked as it is for dialog coefficients.
        // Off the floating-point path, IIR and all-pole filters must instead have the setting that
        // declares it to be one. The error does not stop the initial conditions from being
        // registered.
        if ((type == kIir || type == kAllPole) && !canUseFloatFastPath(block, 0) && !isFirstDenCoeffOne(block)) {
            VELSimCommon::dspError(block,
                                   dsp::system::a0MustEqualOneFromInput(VELSimCommon::dspParamField(
                                       kParamFirstDenCoeffIsOne, "First denominator coefficient is 1")),
                                   paramValueText(block, kParamFirstDenCoeffIsOne));
        }
    }
    registerInitialConditions(block);
}
