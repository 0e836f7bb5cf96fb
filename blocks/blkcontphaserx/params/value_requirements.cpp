/*
 * Holds the rules that join several dialog fields, for use both when the dialog is checked and
 * when a run starts. The prehistory rules go to shared CPM checks, told through one record which
 * parameters to read, while the phase grid and coefficient shape are tested here. Each test stops
 * at its first failure, either with an error raised or with a read error left pending on the
 * block.
 */
#include "params/value_requirements.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "cpm/param_checks.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/cpm_params.h"

namespace {

using VELSimCommon::dspParam;
namespace fragment = dspshared::systemmessagefragment;
constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;

bool pendingError(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

}  // namespace

// The single place that maps this block's parameter indices to the shared checks; the members are
// positional, so their order must follow CpmPulseParams.
CpmPulseParams cpmDemodPulseParams() {
    return {kParamMaryNumber, kParamPulseLength, kParamSamplesPerSymbol,
            kParamFilter,     kParamPrehistory,  fragment::mapBlkPulseShapingFilter()};
}

bool prehistoryLengthPasses(SysObjAdaptorSFun* block) {
    return cpmPrehistoryLengthPasses(block, cpmDemodPulseParams());
}

bool prehistoryValuesPass(SysObjAdaptorSFun* block) {
    return cpmPrehistoryValuesPass(block, cpmDemodPulseParams());
}

bool modulationIndexOnPhaseGrid(SysObjAdaptorSFun* block) {
    const dspParam indices(block, kComm, kParamModulationIndex, fragment::mapBlkModulationIndex());
    if (pendingError(block)) {
        return false;
    }
    const dspParam denominator(block, kComm, kParamIndexDenominator, fragment::mapBlkModulationIndexDenominator());
    if (pendingError(block)) {
        return false;
    }
    // Only element 0 is read, so P must already have been accepted as a scalar.
    const double p = static_cast<double>(truncateDialogValue(denominator.getRealValueAsDouble(0)));
    const std::int64_t count = indices.getNumberOfElements();
    for (std::int64_t i = 0; i < count; ++i) {
        const double h = indices.getRealValueAsDouble(static_cast<int>(i));
        // A symbol +1 turns the phase by pi h, h P / 2 steps of the grid.
        const double steps = h * p / 2.0;
        // The tolerance is absolute up to 1 step and relative above it: 1000 steps may miss by
        // 1e-6. With P = 4, h = 0.5 gives 1 step and passes, while h = 0.3 gives 0.6 and is
        // refused. An infinite or NaN step count fails the comparison and is refused too.
        if (std::fabs(steps - std::nearbyint(steps)) <= kPhaseGridTolerance * std::fmax(1.0, std::fabs(steps))) {
            continue;
        }
        std::string values = paramValuesText(block, {kParamIndexDenominator, kParamModulationIndex});
        // With several indices the message also names the element that missed.
        if (count > 1) {
            values += ", " + paramElementText(kParamModulationIndex, i, valueText(h));
        }
        raiseErrorWithValues<comm::system::modIndexNotOnPhaseGrid>(
            block, values + ", h * P / 2 is " + valueText(steps),
            VELSimCommon::dspParamField(kParamIndexDenominator, fragment::mapBlkModulationIndexDenominator()),
            VELSimCommon::dspParamField(kParamModulationIndex, fragment::mapBlkModulationIndex()));
        return false;
    }
    return true;
}

bool pulseCoefficientShapePasses(SysObjAdaptorSFun* block, const dspParam& filter, const dspParam& sps) {
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t samples = sps.getNumberOfElements() == 0 ? 0 : truncateDialogValue(sps.getRealValueAsDouble(0));
    // An empty sps is tested on its own because it sets samples to 0, which a filter without
    // columns would match.
    if (sps.getNumberOfElements() == 0 || filter.getNumberOfColumns() != samples) {
        cpmRefusePulseColumns(block, cpmDemodPulseParams());
        return false;
    }
    // Columns equal sps by now, so this demands a second row: with sps = 8, 8 coefficients are
    // refused and 16 pass.
    if (numCoef <= samples) {
        cpmRefusePulseTooShort(block, cpmDemodPulseParams());
        return false;
    }
    return true;
}

// The flag only selects the message; the caller has already decided that the combination is
// refused.
void refuseOutputDataType(SysObjAdaptorSFun* block, bool bitOutput) {
    const std::string values = paramValueText(block, kParamOutputDataType) + ", " +
                               paramValueText(block, kParamOutputType);
    const std::string dataType = VELSimCommon::dspParamField(kParamOutputDataType, fragment::mapBlkOutputDatatype());
    const std::string outputType = VELSimCommon::dspParamField(kParamOutputType, fragment::mapBlkOutputType());
    if (bitOutput) {
        raiseErrorWithValues<comm::system::outDataTypeNotDblBoolTypBit>(block, values, dataType, outputType);
    } else {
        raiseErrorWithValues<comm::system::outDataTypeBoolWhenInt>(block, values, dataType, outputType);
    }
}

bool valueRequirementsMet(SysObjAdaptorSFun* block) {
    // Prehistory goes first, so its message wins when the coefficients are wrong as well.
    if (!prehistoryLengthPasses(block) || !prehistoryValuesPass(block)) {
        return false;
    }
    const dspParam filter(block, kComm, kParamFilter, fragment::mapBlkPulseShapingFilter());
    if (pendingError(block)) {
        return false;
    }
    const dspParam sps(block, kComm, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
    if (pendingError(block)) {
        return false;
    }
    return pulseCoefficientShapePasses(block, filter, sps);
}
