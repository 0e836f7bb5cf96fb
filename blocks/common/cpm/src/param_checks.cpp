/*
 * Judges dialog values in two ways: rules on one parameter go through the host's checker, and
 * rules that join several parameters compare values read with dspParam. A test that fails raises
 * one message and returns false, and a read error that is already pending returns false with
 * nothing added. The tests build on each other: the pulse and prehistory rules read element 0 of
 * the samples per symbol, L or M without judging that parameter's own range, so those checks
 * belong before them.
 */
#include "cpm/param_checks.h"

#include <cstdlib>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "foundation/checker_presets.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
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

// "parameter 12 has 3 columns", "parameter 12 has 4 elements".
std::string sizeText(SysObjAdaptorSFun* block, int index, bool columns) {
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    // A null parameter counts as 0, so the text can be built without touching the array.
    const std::size_t n = a == nullptr ? 0 : (columns ? yxGetN(a) : yxGetNumberOfElements(a));
    return paramCountText(index, static_cast<std::int64_t>(n), columns ? "columns" : "elements");
}

dspParamCheckerID alphabetSizeChecker() {
    dspParamCheckerID checker = initRealScalarChecker(kComm);
    // Value rule 4 leaves the powers of two; relation 7 (greater than or equal) with bound 2 then
    // drops 1, which is also a power of two.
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
    // Compared as a double, before M is narrowed: 2^30 passes, while 2^31 is refused instead of
    // overflowing a 32-bit integer.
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

bool cpmPulseCoefficientsPass(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    const dspParam sps(block, kComm, p.sps, fragment::mapBlkSamplesPerSymbol());
    if (pendingError(block)) return false;
    const dspParam filter(block, kComm, p.filter, p.filterField);
    if (pendingError(block)) return false;
    // Runs in reporting mode, so the checker has already raised its own message when this returns
    // false.
    if (!initRealParamChecker(kComm).check(block, p.filter, p.filterField, VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t numSps = sps.getNumberOfElements();
    // In simulation mode 1 an empty matrix or a samples value that is not a scalar ends the test
    // as passed; in other modes the shape rules below always run.
    if (sysobj::bsGetSimMode(block) == 1 && !(numCoef >= 1 && numSps == 1)) return true;
    const std::int64_t samples = truncateDialogValue(sps.getRealValueAsDouble(0));
    // The empty test picks the message: a 0-by-8 matrix with 8 samples per symbol has matching
    // columns and would otherwise be refused as too short.
    if (numCoef == 0 || filter.getNumberOfColumns() != samples) {
        cpmRefusePulseColumns(block, p);
        return false;
    }
    // The columns already equal the samples here, so this asks for at least two rows: with 8
    // samples, 1-by-8 is refused and 2-by-8 passes.
    if (numCoef <= samples) {
        cpmRefusePulseTooShort(block, p);
        return false;
    }
    return true;
}

bool cpmPrehistoryLengthPasses(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    const dspParam prehistory(block, kComm, p.prehistory, fragment::mapBlkSymbolPrehistory());
    if (pendingError(block)) return false;
    const dspParam pulseLength(block, kComm, p.pulseLength, fragment::mapBlkPulseLength());
    if (pendingError(block)) return false;
    const std::int64_t count = prehistory.getNumberOfElements();
    const double pulseSymbols = truncateDialogValue(pulseLength.getRealValueAsDouble(0));
    // The checker stays silent so that a failure of either condition gives the one message that
    // shows prehistory, L and M together. With L = 4, three values pass, two are refused, and a
    // single value skips the count test. An empty prehistory skips it too, leaving the checker
    // alone to decide.
    if (!initIntegerVectorChecker(kComm).check(block, p.prehistory, fragment::mapBlkSymbolPrehistory(),
                                               VELSimCommon::PARAM_ERROR_SILENT, 0) ||
        (count >= 2 && static_cast<double>(count) != pulseSymbols - 1.0)) {
        cpmRefusePrehistory(block, p);
        return false;
    }
    return true;
}

bool cpmPrehistoryValuesPass(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    const dspParam mary(block, kComm, p.mary, fragment::mapBlkMaryNumber());
    if (pendingError(block)) return false;
    const dspParam prehistory(block, kComm, p.prehistory, fragment::mapBlkSymbolPrehistory());
    if (pendingError(block)) return false;
    if (!isBipolarSymbolList(prehistory, truncateDialogValue(mary.getRealValueAsDouble(0)))) {
        cpmRefusePrehistory(block, p);
        return false;
    }
    return true;
}

void cpmRefusePulseColumns(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    raiseErrorWithValues<comm::system::pulsWrongNumCols>(
        block, sizeText(block, p.filter, true) + ", " + paramValueText(block, p.sps),
        VELSimCommon::dspParamField(p.filter, p.filterField),
        VELSimCommon::dspParamField(p.sps, fragment::mapBlkSamplesPerSymbol()));
}

void cpmRefusePulseTooShort(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    raiseErrorWithValues<comm::system::filtCoefLtSampsSymb>(
        block, sizeText(block, p.filter, false) + ", " + paramValueText(block, p.sps),
        VELSimCommon::dspParamField(p.filter, p.filterField),
        VELSimCommon::dspParamField(p.sps, fragment::mapBlkSamplesPerSymbol()));
}

// Serves both the length and the value rule, so it shows L and M whichever of them failed.
void cpmRefusePrehistory(SysObjAdaptorSFun* block, const CpmPulseParams& p) {
    raiseErrorWithValues<comm::system::symPrehisLengthValuesErr>(
        block,
        paramValueText(block, p.prehistory) + ", " + paramValueText(block, p.pulseLength) + ", " +
            paramValueText(block, p.mary),
        VELSimCommon::dspParamField(p.prehistory, fragment::mapBlkSymbolPrehistory()),
        VELSimCommon::dspParamField(p.pulseLength, fragment::mapBlkPulseLength()) + " and " +
            VELSimCommon::dspParamField(p.mary, fragment::mapBlkMaryNumber()));
}

bool isBipolarSymbolList(const VELSimCommon::dspParam& values, std::int64_t m) {
    const std::int64_t count = values.getNumberOfElements();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t v = truncateDialogValue(values.getRealValueAsDouble(static_cast<int>(i)));
        // For M = 4 the values -3, -1, 1 and 3 pass. 0 fails on parity (4 - 0 - 1 = 3), and 5 has
        // the right parity (-2) but exceeds 3. Comparing the remainder with 0 also works for
        // negative differences, whose odd remainder is -1. Fractions are dropped first, so 1.5
        // counts as 1 here, and an empty list passes.
        if ((m - v - 1) % 2 != 0 || std::llabs(v) > m - 1) return false;
    }
    return true;
}
