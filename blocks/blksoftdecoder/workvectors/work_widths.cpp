// mdlSetWorkWidths: the work vectors and run-time parameters of the chosen
// algorithm, the trellis tables as run-time parameters, and the output-size
// rules of variable-size outputs. "beta" holds S x T metrics: formed in 64
// bits and refused beyond 32.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"
#include "workvectors/true_app_constants.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();
constexpr int kInt8 = 2;
constexpr int kUint32 = 7;

// Takes the width in 64 bits so that callers can form products without wrapping, then narrows it
// to int. The number of work vectors must already be set, because the index refers to one of them.
void addDWork(SysObjAdaptorSFun* block, const char* name, int index, std::int64_t width, int type) {
    configureDWork(block, name, index, static_cast<int>(width), 0, type, kUsageScratch);
    // Frame sizes may change between steps, and KEEP asks that this does not reset the vector.
    bsSetDWorkRequireResetForSignalSize(block, index, BS_VARIABLE_SIZE_STATE_KEEP);
}

// The count includes the two trellis tables at indices 0 and 1, which mdlSetWorkWidths registers
// later for every algorithm.
bool reserveRunTimeParams(SysObjAdaptorSFun* block, int count) {
    if (!bsSetNumRunTimeParams(block, count)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return false;
    }
    return true;
}

// The algorithm's own work vectors and run-time parameters.
bool registerAlgorithm(SysObjAdaptorSFun* block, int algorithm, std::int64_t w0, std::int64_t w1, int outputType) {
    // Six work vectors are the four common ones plus the two scaled inputs, and three parameters
    // are the two trellis tables plus the max* table at index 2.
    if (algorithm == 2) {
        if (!bsSetNumDWork(block, 6)) {
            return false;
        }
        addDWork(block, "maxStarUInput", kDWorkMaxStarUInput, w0, outputType);
        addDWork(block, "maxStarCInput", kDWorkMaxStarCInput, w1, outputType);
        if (!reserveRunTimeParams(block, 3)) {
            return false;
        }
        bsRegDlgParamAsRunTimeParam(block, kParamMaxStarTable, kRtpMaxStarTableVec, "MaxStarTableVec", outputType);
        return bsGetErrorStatus(block) == nullptr;
    }
    if (!bsSetNumDWork(block, 4)) {
        return false;
    }
    if (algorithm == 3) {
        return reserveRunTimeParams(block, 2);
    }
    // Six parameters are the two trellis tables plus the constants at indices 2 to 5. The && keeps
    // the constants from being created when the reservation fails.
    return reserveRunTimeParams(block, 6) && createTrueAppConstants(block, outputType);
}

// Gives each output one rule per input, so its size can be found from either. With k = 1 and n =
// 2, 100 values on input 0 or 200 on input 1 both lead to outputs of 100 and 200. The two inputs
// are compared with each other only in mdlOutputs.
void registerOutputSizeRules(SysObjAdaptorSFun* block) {
    bsSetSignalSizesComputeType(block, 0);
    // Static, so that the pointers held in the rules stay valid after this function returns.
    static const int input0[1] = {0};
    static const int input1[1] = {1};
    const DimsDependInfo_T rules[4] = {{input0, 1, setOutputDimsO1_1, setOutputDimsORVCGFcn},
                                       {input1, 1, setOutputDimsO1_2, setOutputDimsORVCGFcn},
                                       {input0, 1, setOutputDimsO2_1, setOutputDimsORVCGFcn},
                                       {input1, 1, setOutputDimsO2_2, setOutputDimsORVCGFcn}};
    bsAddOutputDimsDependencyRule(block, 0, &rules[0]);
    bsAddOutputDimsDependencyRule(block, 0, &rules[1]);
    bsAddOutputDimsDependencyRule(block, 1, &rules[2]);
    bsAddOutputDimsDependencyRule(block, 1, &rules[3]);
}

}  // namespace

// Works in a fixed order: check the sizes, let registerAlgorithm set the counts of work vectors
// and parameters, then fill in the common entries. Any failure returns early and leaves the later
// entries unregistered.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    const std::int64_t w0 = bsGetInputPortWidth(block, 0);
    const std::int64_t w1 = bsGetInputPortWidth(block, 1);
    const std::int64_t k = readUncodedBits(block);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const int algorithm = readParam(block, kParamAlgorithm);
    const int outputType = bsGetOutputPortDataType(block, 0);
    // Must come before the division by k and the shift by k below, which need k to be at least 1.
    // A negative width would give a negative number of symbols.
    if (k < 1 || numStates < 1 || w0 < 0 || w1 < 0) {
        raiseError<comm::system::trellisMemoryTooLarge>(block);
        return;
    }
    const std::int64_t symbols = w0 / k;
    // For example, 64 states and 40000000 steps need 2560000000 metrics, which is over the limit
    // of 2147483647 and would wrap in 32 bits.
    if (symbols * numStates > kMaxWidth) {
        raiseErrorWithValues<comm::system::frameSizeTooLarge>(
            block, "the backward metrics, " +
                       VELSimCommon::dspParamField(kParamNumStates,
                                                   dspshared::systemmessagefragment::mapBlkNumberOfTrellisStates()) +
                       " x the trellis steps of a frame: " + paramValueText(block, kParamNumStates) + ", " +
                       std::to_string(symbols) + " steps, " + std::to_string(symbols * numStates) +
                       " elements, at most 2147483647");
        return;
    }
    // Has to precede the addDWork calls below, because it sets the number of work vectors they
    // index.
    if (!registerAlgorithm(block, algorithm, w0, w1, outputType)) {
        return;
    }
    // One metric for each branch: 4 states with k = 1 give 4 << 1 = 8.
    addDWork(block, "branchMetric", kDWorkBranchMetric, numStates << k, outputType);
    addDWork(block, "alpha", kDWorkAlpha, 2 * numStates, outputType);
    addDWork(block, "beta", kDWorkBeta, numStates * symbols, outputType);
    addDWork(block, "currAlphaFlag", kDWorkCurrAlphaFlag, 1, kInt8);

    // The uint32 type is what trellisView casts both tables to, so the two places must change
    // together.
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisOutputs, kRtpOutputVec, "OutputVec", kUint32);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisNextStates, kRtpStateVec, "StateVec", kUint32);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    // One variable-size output is enough to register the rules for both.
    if (isOutputPortVarSize(block, 0) || isOutputPortVarSize(block, 1)) {
        registerOutputSizeRules(block);
    }
    bsSupportsMultipleExecInstances(block, true);
}
