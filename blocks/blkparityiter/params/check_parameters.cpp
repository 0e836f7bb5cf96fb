// mdlCheckParameters: the field checks in the order the dialog lists them,
// then the consistency of the parity-check description with N, M, E and G,
// and the output settings. The first failure ends the checks.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/decoder_params.h"
#include "params/parity_description.h"

namespace {

using VELSimCommon::dspParamCheckerID;
namespace fragment = dspshared::systemmessagefragment;

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// A field whose fragment names only a position ("The eighth input"), named
// as the block's page names it.
bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index) {
    return checker.check(block, index, parityFieldName(index), VELSimCommon::PARAM_ERROR_REPORT, 0);
}

dspParamCheckerID nonNegativeIntegerScalar() {
    dspParamCheckerID checker = initNonNegativeRealScalarChecker(VELSimCommon::ProductPrefix::comm);
    checker.setValueRule(1);
    return checker;
}

bool scalarsPass(SysObjAdaptorSFun* block) {
    const dspParamCheckerID a = nonNegativeIntegerScalar();
    // The iteration counter of the generated loop must be able to step past
    // the limit.
    dspParamCheckerID iterations = nonNegativeIntegerScalar();
    iterations.setRelation(9);
    iterations.setBounds(0, INT32_MAX - 1);
    if (!passes(iterations, block, kParamMaxIterations, fragment::mapBlkNumberOfIterations()) ||
        !passes(a, block, kParamBlockLength, fragment::mapBlkBlockLength()) ||
        !passes(a, block, kParamParityChecks, fragment::mapBlkNumberOfParityChecks()) ||
        !passes(a, block, kParamEdges) ||
        !passes(a, block, kParamDecisionType, fragment::mapBlkDecisionType()) ||
        !passes(a, block, kParamEarlyStop)) {
        return false;
    }
    // Early stop is a flag: the parity buffer exists only for 0 and 1.
    dspParamCheckerID flag = nonNegativeIntegerScalar();
    flag.setRelation(9);
    flag.setBounds(0, 1);
    return passes(flag, block, kParamEarlyStop);
}

bool popupsPass(SysObjAdaptorSFun* block) {
    return VELSimCommon::dspIsPopupParamValid(block, kParamOutputType, 1, 2, fragment::mapBlkOutputDataType()) &&
           VELSimCommon::dspIsPopupParamValid(block, kParamOutputLength, 1, 2, parityFieldName(kParamOutputLength)) &&
           VELSimCommon::dspIsCheckboxParamValid(block, kParamParityOutput, parityFieldName(kParamParityOutput)) &&
           VELSimCommon::dspIsCheckboxParamValid(block, kParamIterationOutput, parityFieldName(kParamIterationOutput));
}

bool degreeGroupsPass(SysObjAdaptorSFun* block) {
    if (!passes(nonNegativeIntegerScalar(), block, kParamDegreeGroups)) return false;
    const yxArray_tag* g = sysobj::bsGetSFcnParam(block, kParamDegreeGroups);
    if (yxGetNumberOfElements(g) != 1 || readParam(block, kParamDegreeGroups) < 0) {
        return refuseParityDescription(block, kParamDegreeGroups,
                                       "be one whole number, the number of (count, degree) pairs",
                                       paramValueText(block, kParamDegreeGroups));
    }
    return true;
}

// Every element, read by value whatever its numeric class, at least `least`
// and within int32.
bool elementsWithin(SysObjAdaptorSFun* block, int index, double least) {
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    const std::size_t n = yxGetNumberOfElements(a);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = yxGetRealElementAsDouble(a, i);
        if (!(v >= least && v <= static_cast<double>(INT32_MAX))) {
            const std::string offending = paramElementText(index, static_cast<std::int64_t>(i), valueText(v));
            return refuseParityDescription(block, index,
                                           "hold whole numbers from " + valueText(least) + " to 2147483647", offending);
        }
    }
    return true;
}

// Checker B: a real, integer-valued table of any numeric class (int32 as the
// arrays come from H, double as a model file writes them).
bool tablePasses(SysObjAdaptorSFun* block, int index, int least) {
    dspParamCheckerID b = initNonNegativeIntegerDims5Checker(VELSimCommon::ProductPrefix::comm);
    VELSimCommon::setValueClassCheck(b, 1);
    if (least != 0) {
        b.setRelation(7);
        b.setBound(least);
    }
    return passes(b, block, index) && elementsWithin(block, index, least);
}

bool outputSettingsPass(SysObjAdaptorSFun* block) {
    const DecoderSettings s = readDecoderSettings(block);
    if (!s.hardDecisions && !s.doubleOutput) {
        raiseErrorWithValues<comm::system::softDecOutputNotDouble>(
            block, paramValuesText(block, {kParamOutputType, kParamDecisionType}),
            parityParamName(kParamOutputType), parityParamName(kParamDecisionType));
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!scalarsPass(block) || !popupsPass(block) || !degreeGroupsPass(block)) return;
    if (!tablePasses(block, kParamRowIndices, 0)) return;
    if (!tablePasses(block, kParamDegList, 1)) return;
    if (!parityDescriptionFits(block)) return;
    outputSettingsPass(block);
}
