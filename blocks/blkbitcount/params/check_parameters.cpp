// mdlCheckParameters: the popups, the two delays (and their sum, which the
// start-up count holds in int32), the dialog selection, the workspace
// variable name, the check boxes and the stop targets.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "params/error_rate_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

dspParamCheckerID nonNegativeInteger(bool scalar) {
    dspParamCheckerID c = scalar ? initIntegerScalarChecker(ProductPrefix::comm)
                                 : initIntegerVectorChecker(ProductPrefix::comm);
    c.setRelation(7);
    c.setBound(0);
    VELSimCommon::setValueClassCheck(c, 1);
    return c;
}

// "txBuff" holds p0 + 1 elements and "STDelay" counts up to p0 + p1, both
// in int32.
bool delaysFit(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam rd(block, ProductPrefix::comm, kParamReceiveDelay, fragment::mapBlkReceiveDelay());
    const VELSimCommon::dspParam cd(block, ProductPrefix::comm, kParamComputationDelay,
                                    fragment::mapBlkComputationDelay());
    if (pending(block)) return false;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    const double r = rd.getRealValueAsDouble(0);
    const double c = cd.getRealValueAsDouble(0);
    if (r + 1.0 > kMax || r + c > kMax) {
        raiseDelaysTooLarge(block);
        return false;
    }
    return true;
}

// p8 or p9 with the stop option: empty (no limit), infinite (no limit) or
// an integer above 0.
template <class Message>
bool targetValid(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const VELSimCommon::dspParam value(block, ProductPrefix::comm, index, field);
    if (pending(block)) return false;
    if (value.isEmpty()) return true;
    dspParamCheckerID positive = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    VELSimCommon::setValueClassCheck(positive, 1);
    if (positive.check(value) || !value.isFiniteValued()) return true;
    raiseParamError<Message>(block, index, field);
    return false;
}

// With workspace output, p5 names the variable: a letter, then letters,
// digits and underscores, at most 63 characters. Checked here, so that a
// bad name stops the model before the run rather than after it.
bool variableNameValid(SysObjAdaptorSFun* block) {
    if (readOutputMode(block) != kOutputWorkspace) return true;
    constexpr std::size_t kMaxLength = 63;
    const yxArray_tag* name = bsGetSFcnParam(block, kParamVariableName);
    char text[kMaxLength + 1] = {};
    bool valid = name != nullptr && yxIsChar(name) && yxGetM(name) == 1 && yxGetN(name) >= 1 &&
                 yxGetN(name) <= kMaxLength && yxGetString_700(name, text, sizeof text) == 0;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    valid = valid && letter(text[0]);
    // Every character of the value: a NUL inside it (written \u0000 in a
    // model file) would end the C string, and the workspace would see a
    // shorter name.
    for (std::size_t i = 1; valid && i < yxGetN(name); ++i)
        valid = letter(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '_';
    if (!valid)
        VELSimCommon::dspError(block, velshared::system::paramCheckFailed(
                                          VELSimCommon::dspParamField(kParamVariableName, fragment::mapBlkVariableName()),
                                          std::string("a workspace variable name: a letter, then letters, digits or "
                                                      "underscores, at most 63 characters (such as 'errorRate')")),
                               paramValueText(block, kParamVariableName));
    return valid;
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamMode, 1, 3, fragment::mapBlkComputationMode())) return;
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamOutput, 1, 2, fragment::mapBlkOutput())) return;
    const dspParamCheckerID delay = nonNegativeInteger(true);
    if (!delay.check(block, kParamReceiveDelay, fragment::mapBlkReceiveDelay(), VELSimCommon::PARAM_ERROR_REPORT, 0))
        return;
    if (!delay.check(block, kParamComputationDelay, fragment::mapBlkComputationDelay(),
                     VELSimCommon::PARAM_ERROR_REPORT, 0))
        return;
    if (!delaysFit(block)) return;
    if (!variableNameValid(block)) return;
    const VELSimCommon::dspParam mode(block, ProductPrefix::comm, kParamMode, fragment::mapBlkComputationMode());
    if (!mode.isEmpty() && truncateDialogValue(mode.getRealValueAsDouble(0)) == kModeDialogSelection) {
        // A failure here is reported by the checker; the steps below end at
        // the pending error.
        nonNegativeInteger(false).check(block, kParamSelected, fragment::mapBlkSelectedSamplesFromFrame(),
                                        VELSimCommon::PARAM_ERROR_REPORT, 0);
    }
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamStop, fragment::mapBlkStopSimulation())) return;
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamReset, fragment::mapBlkResetBox())) return;
    if (pending(block)) return;
    const VELSimCommon::dspParam stop(block, ProductPrefix::comm, kParamStop, fragment::mapBlkStopSimulation());
    if (pending(block) || stop.isEmpty() || stop.getRealValueAsDouble(0) != 1.0) return;
    if (!targetValid<comm::system::targNumErrorsWrongValue>(block, kParamTargetErrors,
                                                            fragment::mapBlkTargetNumberOfErrors()))
        return;
    targetValid<comm::system::maxNumSymWrongValue>(block, kParamMaxSymbols, fragment::mapBlkMaximumNumberOfSymbols());
}
