// mdlStart, mdlOutputs and mdlTerminate of the decoder. The step applies a
// reset through the initial conditions (before the step, or after it with a
// delayed reset), follows a variable-size input, and decodes the frame with
// one call of the cache; bad received values become a block error with the
// output and the decoder state untouched.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "foundation/message_values.h"
#include "foundation/sfcn_cache.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "runtime/decoder_start.h"
#include "vitdec/DecoderState.h"
#include "vitdec/InputValueChecks.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block);

namespace {

constexpr int kDoubleTypeId = 0;

// "the 3rd element of input 0 is 2.5 (hard decisions: 0 or 1)": the
// refused value by its place in the frame, and the values allowed.
std::string badInputValues(SysObjAdaptorSFun* block, const VitRuntimeError& bad) {
    const std::string value =
        "the " + ordinalText(std::int64_t{bad.index} + 1) + " element of input 0 is " + valueText(bad.value);
    if (readParam(block, kParamDecisionType) != kSoftDecision) return value + " (hard decisions: 0 or 1)";
    const int b = softBitsOrOne(block);  // the parameter check keeps it within 1 ... 15
    if (b < 1 || b > 62) return value;
    return value + " (soft decisions with b = " + std::to_string(b) + ": 0 to " +
           std::to_string((std::int64_t{1} << b) - 1) + ")";
}

foundation::COMMSFcnCache* cacheOf(SysObjAdaptorSFun* block) {
    return static_cast<foundation::COMMSFcnCache*>(bsGetUserData(block));
}

// Outside continuous mode every frame starts afresh; in continuous mode only
// the reset input asks for it (NaN on a double reset input counts as a reset).
bool resetRequested(SysObjAdaptorSFun* block) {
    if (readParam(block, kParamOperationMode) != kContinuous) {
        return true;
    }
    if (!isResetPortOn(block)) {
        return false;
    }
    const int port = bsGetNumInputPorts(block) - 1;
    const void* signal = bsGetInputPortSignal(block, port);
    return signal != nullptr && vitDecResetRequested(signal, bsGetInputPortDataType(block, port) == kDoubleTypeId);
}

}  // namespace

bool usesFixptDecoder(SysObjAdaptorSFun* block) {
    return isInputFixptNotInteger(block, 0) || prefersFixptDecoder(block);
}

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    bsSetUserData(block, nullptr);
    if (usesFixptDecoder(block)) {
        startFixptDecoder(block);
        return;
    }
    startBuiltInDecoder(block);
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    foundation::COMMSFcnCache* cache = cacheOf(block);
    if (cache == nullptr) {
        // Only a block whose fixed-point start-up failed steps without a cache.
        if (usesFixptDecoder(block)) {
            reportMissingFixptDecoder(block);
        }
        return;
    }
    const bool reset = resetRequested(block);
    const bool delayed = reset && isDelayedResetActive(block);
    if (reset && !delayed) {
        mdlInitializeConditions(block);
    }
    if (bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE) {
        cache->setFrameLength(bsGetCurrentInputPortWidth(block, 0));
    }
    try {
        cache->outputs();
    } catch (const VitRuntimeError& bad) {
        raiseErrorWithValues<comm::system::inValsWrongForDecide>(block, badInputValues(block, bad));
        return;
    }
    if (delayed) {
        mdlInitializeConditions(block);
    }
}

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    delete cacheOf(block);
    bsSetUserData(block, nullptr);
}
