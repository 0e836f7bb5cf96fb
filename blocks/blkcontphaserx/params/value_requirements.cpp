#include "params/value_requirements.h"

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

bool pulseCoefficientShapePasses(SysObjAdaptorSFun* block, const dspParam& filter, const dspParam& sps) {
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t samples = sps.getNumberOfElements() == 0 ? 0 : truncateDialogValue(sps.getRealValueAsDouble(0));
    if (sps.getNumberOfElements() == 0 || filter.getNumberOfColumns() != samples) {
        cpmRefusePulseColumns(block, cpmDemodPulseParams());
        return false;
    }
    if (numCoef <= samples) {
        cpmRefusePulseTooShort(block, cpmDemodPulseParams());
        return false;
    }
    return true;
}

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
