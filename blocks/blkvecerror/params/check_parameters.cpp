// mdlCheckParameters: the measurement type, the EVM normalisation and its
// constellation power, the check boxes, and the percentile when its output
// is on. The first failure ends the checks (the checkers report it).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/param_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/measurement_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

// Set together with setBounds, for the measurement type (1 to 2) and for the percentile (0 to
// 100).
constexpr int kWithinBounds = 9;

// Tested after each dspParam is constructed and before its value is read.
bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// p1 and the power it selects.
bool normalizationValid(SysObjAdaptorSFun* block) {
    // Named as the page does: the normalisation fragment is the PAM
    // demodulator's "Normalisation method".
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamNormalization, 1, 3, "EVM normalisation"))
        return false;
    // The popup has passed its 1 to 3 check, so this is one of the three kNorm constants.
    const int normalization = readIntDialogParam(block, kParamNormalization);
    const dspParamCheckerID positive = initPositiveRealScalarChecker(ProductPrefix::comm);
    // Only the power that the popup selects is checked; a bad value in the other power field does
    // not fail the block.
    if (normalization == kNormAveragePower)
        return passes(positive, block, kParamAvePower, fragment::mapBlkAverageConstellationPower());
    if (normalization == kNormPeakPower)
        return passes(positive, block, kParamPeakPower, fragment::mapBlkPeakConstellationPower());
    // Normalising by the reference signal takes no power, so nothing is left to check.
    return true;
}

}  // namespace

// The order matters: each parameter is validated before its value decides which later ones are
// checked at all.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    dspParamCheckerID type = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    type.setRelation(kWithinBounds);
    type.setBounds(kMeasureEvm, kMeasureMer);
    if (!passes(type, block, kParamMeasurement, fragment::mapBlkMeasurementType())) return;
    const VELSimCommon::dspParam measurement(block, ProductPrefix::comm, kParamMeasurement,
                                             fragment::mapBlkMeasurementType());
    if (pending(block)) return;
    // Normalisation concerns EVM (1) only, so for MER (2) the popup and both powers go unchecked.
    // The isEmpty test comes first so that element 0 is not read from an empty parameter.
    if (!measurement.isEmpty() && measurement.getRealValueAsDouble(0) == 1.0 && !normalizationValid(block))
        return;

    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamWorstCase, "Worst-case output")) return;
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamPercentileOut, fragment::mapBlkPercentileOut())) return;
    const VELSimCommon::dspParam percentileOut(block, ProductPrefix::comm, kParamPercentileOut,
                                               fragment::mapBlkPercentileOut());
    if (pending(block)) return;
    // With the percentile output off, neither the percentile nor the symbol-count box is checked;
    // readMeasurementConfig ignores that box without the percentile output.
    if (percentileOut.isEmpty() || percentileOut.getRealValueAsDouble(0) != 1.0) return;
    dspParamCheckerID percent = initRealScalarChecker(ProductPrefix::comm);
    percent.setRelation(kWithinBounds);
    percent.setBounds(0, 100);
    if (!passes(percent, block, kParamPercentile, fragment::mapBlkPercentileValue())) return;
    // The result needs no test here, since this is the last check and nothing depends on it.
    VELSimCommon::dspIsCheckboxParamValid(block, kParamSymbolCount, "Symbol-count output");
}
