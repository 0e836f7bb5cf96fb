#include "params/value_requirements.h"

#include <cstdint>
#include <cstdlib>

#include "callbackbridge/bs.h"
#include "cpm/param_checks.h"
#include "foundation/param_helpers.h"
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

bool prehistoryLengthPasses(SysObjAdaptorSFun* block) {
    return cpmPrehistoryLengthPasses(block, kParamPrehistory, fragment::mapBlkSymbolPrehistory(), kParamPulseLength);
}

bool prehistoryValuesPass(SysObjAdaptorSFun* block) {
    const std::int64_t m = readMaryNumber(block);
    if (pendingError(block)) {
        return false;
    }
    const dspParam prehistory(block, kComm, kParamPrehistory, fragment::mapBlkSymbolPrehistory());
    const int count = prehistory.getNumberOfElements();
    for (int i = 0; i < count; ++i) {
        const std::int64_t v = truncateDialogValue(prehistory.getRealValueAsDouble(i));
        if ((m - v - 1) % 2 != 0 || std::llabs(v) > m - 1) {
            VELSimCommon::dspError(block, comm::system::symPrehisLengthValuesErr());
            return false;
        }
    }
    return true;
}

bool pulseCoefficientShapePasses(SysObjAdaptorSFun* block, const dspParam& filter, const dspParam& sps) {
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t samples = sps.getNumberOfElements() == 0 ? 0 : truncateDialogValue(sps.getRealValueAsDouble(0));
    if (sps.getNumberOfElements() == 0 || filter.getNumberOfColumns() != samples) {
        VELSimCommon::dspError(block, comm::system::pulsWrongNumCols());
        return false;
    }
    if (numCoef <= samples) {
        VELSimCommon::dspError(block, comm::system::filtCoefLtSampsSymb());
        return false;
    }
    return true;
}

bool valueRequirementsMet(SysObjAdaptorSFun* block) {
    if (!prehistoryLengthPasses(block) || !prehistoryValuesPass(block)) {
        return false;
    }
    const dspParam filter(block, kComm, kParamFilter, fragment::mapBlkFilter());
    if (pendingError(block)) {
        return false;
    }
    const dspParam sps(block, kComm, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
    if (pendingError(block)) {
        return false;
    }
    return pulseCoefficientShapePasses(block, filter, sps);
}
