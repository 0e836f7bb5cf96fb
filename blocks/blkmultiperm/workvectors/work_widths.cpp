// mdlSetWorkWidths: the delay lines back to back ("DelayElems", S + 1
// elements of the input's type, S the sum of the delays), the ring
// positions and the commutator; the initial conditions in the output's type
// and the delays as int32. At least one branch, one initial value or one
// per branch, and every size within int32, or the block refuses to run.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/message_values.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/multiperm_params.h"
#include "velshared/params.h"

using namespace sysobj;
using namespace multiperm;
namespace fragment = dspshared::systemmessagefragment;

namespace {

constexpr int kInt32 = 6;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// S, the sum of the delays in 64 bits; -1 (with the error raised) when a
// delay or the buffer of S + 1 elements does not fit int32. The values
// name parameter 0 and the delay or sum at fault.
std::int64_t totalDelay(SysObjAdaptorSFun* block, const VELSimCommon::dspParam& delays) {
    const std::string field = VELSimCommon::dspParamField(kParamDelays, fragment::mapBlkIntrlvDelay());
    std::int64_t sum = 0;
    for (int b = 0; b < delays.getNumberOfElements(); ++b) {
        const double d = delays.getRealValueAsDouble(b);
        if (d > static_cast<double>(kInt32Max)) {
            raiseErrorWithValues<comm::system::frameSizeTooLarge>(
                block, paramValueText(block, kParamDelays) + ": the " + ordinalText(b + 1) + " delay, " +
                           valueText(d) + ", exceeds 2147483647",
                field);
            return -1;
        }
        sum += truncateDialogValue(d);
        if (sum + 1 > kInt32Max) {
            raiseErrorWithValues<comm::system::frameSizeTooLarge>(
                block, paramValueText(block, kParamDelays) + ": the delays sum to at least " +
                           std::to_string(sum) + ", above 2147483646",
                field);
            return -1;
        }
    }
    return sum;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const bool realInput = bsGetInputPortComplexSignal(block, 0) == 0;
    const VELSimCommon::dspParam delays(block, VELSimCommon::ProductPrefix::comm, kParamDelays, fragment::mapBlkDelay());
    if (errorPending(block)) {
        return;
    }
    const int numBranches = delays.getNumberOfElements();
    const double sampleTime = bsGetSampleTime(block, 0);
    const VELSimCommon::dspParam initial(block, VELSimCommon::ProductPrefix::comm, kParamInitialConditions,
                                         fragment::mapBlkInitialConditions());
    if (errorPending(block)) {
        return;
    }
    if (realInput && initial.isComplex()) {
        raiseParamError<dspshared::system::initCondCmplxInputReal>(block, kParamInitialConditions,
                                                                   fragment::mapBlkInitialConditions());
        return;
    }
    if (sampleTime == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return;
    }
    const int numInitial = initial.getNumberOfElements();
    if (numBranches == 0 || (numInitial != 1 && numInitial != numBranches)) {
        raiseErrorWithValues<comm::system::initCondNotSclVecOrDimWrong>(
            block, std::to_string(numBranches) + " branches, " + std::to_string(numInitial) + " initial values",
            VELSimCommon::dspParamField(kParamInitialConditions, fragment::mapBlkInitialConditions()));
        return;
    }
    const std::int64_t S = totalDelay(block, delays);
    if (S < 0) {
        return;
    }
    bsSetNumDWork(block, 4);
    configureDWork(block, "DelayElems", kDWorkDelayElems, static_cast<int>(S + 1),
                   bsGetInputPortComplexSignal(block, 0), bsGetInputPortDataType(block, 0), 0);
    configureDWork(block, "BuffOff", kDWorkBuffOff, numBranches, 0, kInt32, 1);
    configureDWork(block, "BuffBgn", kDWorkBuffBgn, numBranches, 0, kInt32, 1);
    configureDWork(block, "RegSel", kDWorkRegSel, 1, 0, kInt32, 1);
    if (!bsSetNumRunTimeParams(block, 2)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    bsRegDlgParamAsRunTimeParamFull(block, kParamInitialConditions, kRtpInitialConditions, "IC_RTP",
                                    bsGetOutputPortDataType(block, 0), bsGetOutputPortComplexSignal(block, 0));
    if (errorPending(block)) {
        return;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamDelays, kRtpDelay, "Delay", kInt32);
    if (errorPending(block)) {
        return;
    }
    bsSupportsMultipleExecInstances(block, true);
}
