#include "cpm/param_checks.h"

#include <cstdlib>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "foundation/checker_presets.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "modulation/mary_checks.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;
namespace fragment = dspshared::systemmessagefragment;

bool pendingError(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

bool raise(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    VELSimCommon::dspError(block, message);
    return false;
}

dspParamCheckerID alphabetSizeChecker() {
    dspParamCheckerID checker = initRealScalarChecker(kComm);
    checker.setValueRule(4);
    checker.setRelation(7);
    checker.setBound(2);
    return checker;
}

}  // namespace

bool cpmPasses(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
               const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

bool cpmAlphabetSizePasses(SysObjAdaptorSFun* block, int maryIndex) {
    if (!cpmPassesOrRaises<comm::system::maryNotIntPowTwoNonZero>(alphabetSizeChecker(), block, maryIndex,
                                                                  fragment::mapBlkMaryNumber())) {
        return false;
    }
    const dspParam mary(block, kComm, maryIndex, fragment::mapBlkMaryNumber());
    if (mary.getRealValueAsDouble(0) > kMaxMaryNumber) {
        raiseParamError<comm::system::maryTooLarge>(block, maryIndex, fragment::mapBlkMaryNumber());
        return false;
    }
    return true;
}

dspParamCheckerID cpmRollOffChecker() {
    dspParamCheckerID checker = initRealScalarChecker(kComm);
    checker.setRelation(9);
    checker.setBounds(0, 1);
    return checker;
}

bool cpmPulseCoefficientsPass(SysObjAdaptorSFun* block, int filterIndex, const resource_core::BaseMsgID& filterField,
                              int spsIndex) {
    const dspParam sps(block, kComm, spsIndex, fragment::mapBlkSamplesPerSymbol());
    if (pendingError(block)) return false;
    const dspParam filter(block, kComm, filterIndex, filterField);
    if (pendingError(block)) return false;
    if (!initRealParamChecker(kComm).check(block, filterIndex, filterField, VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t numSps = sps.getNumberOfElements();
    if (sysobj::bsGetSimMode(block) == 1 && !(numCoef >= 1 && numSps == 1)) return true;
    const std::int64_t samples = truncateDialogValue(sps.getRealValueAsDouble(0));
    if (numCoef == 0 || filter.getNumberOfColumns() != samples) return raise(block, comm::system::pulsWrongNumCols());
    if (numCoef <= samples) return raise(block, comm::system::filtCoefLtSampsSymb());
    return true;
}

bool cpmPrehistoryLengthPasses(SysObjAdaptorSFun* block, int prehistoryIndex,
                               const resource_core::BaseMsgID& prehistoryField, int pulseLengthIndex) {
    const dspParam prehistory(block, kComm, prehistoryIndex, prehistoryField);
    if (pendingError(block)) return false;
    const dspParam pulseLength(block, kComm, pulseLengthIndex, fragment::mapBlkPulseLength());
    if (pendingError(block)) return false;
    const std::int64_t count = prehistory.getNumberOfElements();
    const double pulseSymbols = truncateDialogValue(pulseLength.getRealValueAsDouble(0));
    if (!initIntegerVectorChecker(kComm).check(block, prehistoryIndex, fragment::mapBlkSymbolPrehistory(),
                                               VELSimCommon::PARAM_ERROR_SILENT, 0) ||
        (count >= 2 && static_cast<double>(count) != pulseSymbols - 1.0)) {
        return raise(block, comm::system::symPrehisLengthValuesErr());
    }
    return true;
}

bool cpmPrehistoryValuesPass(SysObjAdaptorSFun* block, int maryIndex, int prehistoryIndex,
                             const resource_core::BaseMsgID& prehistoryField) {
    const dspParam mary(block, kComm, maryIndex, fragment::mapBlkMaryNumber());
    if (pendingError(block)) return false;
    const dspParam prehistory(block, kComm, prehistoryIndex, prehistoryField);
    if (pendingError(block)) return false;
    if (!isBipolarSymbolList(prehistory, truncateDialogValue(mary.getRealValueAsDouble(0)))) {
        return raise(block, comm::system::symPrehisLengthValuesErr());
    }
    return true;
}

bool isBipolarSymbolList(const VELSimCommon::dspParam& values, std::int64_t m) {
    const std::int64_t count = values.getNumberOfElements();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t v = truncateDialogValue(values.getRealValueAsDouble(static_cast<int>(i)));
        if ((m - v - 1) % 2 != 0 || std::llabs(v) > m - 1) return false;
    }
    return true;
}
