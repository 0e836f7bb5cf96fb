// mdlCheckParameters: the two popups, then the fields the mode uses; shapes
// (scalar or one value per channel) are checked at start. Tuned values pass
// here too.
#include <cstddef>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "params/noise_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

namespace {

using VELSimCommon::dspParamCheckerID;
namespace fragment = dspshared::systemmessagefragment;

// The common base of all numeric checks below; relationChecker extends a copy of it, so a change
// here reaches every field.
dspParamCheckerID realChecker() {
    dspParamCheckerID c(VELSimCommon::ProductPrefix::comm);
    c.setComplexityRule(1);
    c.setValueClass(6);
    return c;
}

// The relation is always taken against the bound 0, so the code passed in alone separates the
// positive from the non-negative checker.
dspParamCheckerID relationChecker(int relation) {
    dspParamCheckerID c = realChecker();
    c.setRelation(relation);
    c.setBound(0);
    return c;
}

// A failed check reports its own error, so callers only have to stop.
bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// A level in decibels: real and free of NaN (the real checker), and above
// -Inf, which would give an infinite standard deviation (Inf gives 0: no
// noise).
bool isDecibelLevel(const dspParamCheckerID& real, SysObjAdaptorSFun* block, int index,
                    const resource_core::BaseMsgID& field) {
    // The general check runs first, so the loop below reads only values it has accepted.
    if (!passes(real, block, index, field)) return false;
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    const std::size_t n = yxGetNumberOfElements(value);
    for (std::size_t i = 0; i < n; ++i) {
        // At -Inf the power of ten is 0 and the signal power would be divided by it.
        if (yxGetRealElementAsDouble(value, i) == -std::numeric_limits<double>::infinity()) {
            raiseParamError<velshared::system::paramCheckFailed>(block, index, field, std::string("greater than -Inf"));
            return false;
        }
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    // The popups come first because the mode read below decides which fields are checked at all.
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamChannelLayout, 1, 2, "Channel layout")) return;
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamMode, 1, 5, fragment::mapBlkMode())) return;
    const dspParamCheckerID real = realChecker();
    const dspParamCheckerID positive = relationChecker(5);
    const dspParamCheckerID nonNegative = relationChecker(7);
    // Not const, unlike the others, because the next call adds a value class rule on top of the
    // positive one.
    dspParamCheckerID bits = relationChecker(5);
    VELSimCommon::setValueClassCheck(bits, 1);
    if (!passes(real, block, kParamSeed, fragment::mapBlkInitialSeed())) return;
    const int mode = readNoiseMode(block);
    // These comparisons rely on the mode order: modes 1 to 3 use the signal power, modes 1 and 2
    // also the symbol period, just as computeStdDev reads them.
    if (mode <= kModeSnr && !passes(positive, block, kParamSignalPower, fragment::mapBlkInputSignalPower())) return;
    if (mode <= kModeEsNo && !passes(positive, block, kParamSymbolPeriod, fragment::mapBlkSymbolPeriod())) return;
    switch (mode) {
        case kModeEbNo:
            // The bit count is checked only once the level has passed, so one call reports one
            // error. It must be positive because its logarithm is taken.
            if (isDecibelLevel(real, block, kParamEbNo, fragment::mapBlkEbno())) {
                passes(bits, block, kParamBitsPerSymbol, fragment::mapBlkNumberOfBitsPerSymbol());
            }
            break;
        case kModeEsNo: isDecibelLevel(real, block, kParamEsNo, fragment::mapBlkEsno()); break;
        case kModeSnr: isDecibelLevel(real, block, kParamSnr, fragment::mapBlkSnr()); break;
        // Zero is allowed here: its root is 0 and no noise is added.
        case kModeVariance: passes(nonNegative, block, kParamVariance, fragment::mapBlkVariance()); break;
        // Mode 5 has no level in the dialog; its variance arrives at a port and is tested at each
        // step.
        default: break;
    }
}
