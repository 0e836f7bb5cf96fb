// mdlStart and mdlOutputs of the OSTBC encoder (mdlTerminate is the shared
// cache-deleting one, corvan::filter_cache_terminate).
#include "callbackbridge/bs.h"
#include "filter/logging.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "runtime/OstbcEncSFcnCache.h"
#include "runtime/encoder_attributes.h"
#include "runtime/encoder_geometry.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/predicates.h"

using namespace sysobj;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

namespace {

// Fixed-point input, or a floating one while min/max/overflow logging is on:
// Fixpt views of the ports and two scratch values of the output's type.
void startFixptEncoder(SysObjAdaptorSFun* block) {
    int port = 0;
    const auto inAttrs = makeEncoderInputPortDataAttributes(block, port, "Input", 0, 0, 0, 0, "Product output",
                                                            "Accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR);
    const auto outAttrs =
        makeEncoderOutputPortDataAttributes(block, port, "Output", 0, 0, 0, 0, "Product output", "Accumulator",
                                            FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR, VELSimCommon::DT_OVERRIDE_OFF);
    Fixpt* input = FixptFactory::createFixpt(inAttrs, bsGetInputPortSignal(block, 0), bsGetInputPortWidth(block, 0));
    Fixpt* temp1 = FixptFactory::createFixpt(outAttrs, 1, 0);
    Fixpt* temp2 = FixptFactory::createFixpt(outAttrs, 1, 0);
    Fixpt* output =
        FixptFactory::createFixpt(outAttrs, bsGetOutputPortSignal(block, 0), bsGetOutputPortWidth(block, 0));
    if (input == nullptr || temp1 == nullptr || temp2 == nullptr || output == nullptr) {
        delete input;
        delete temp1;
        delete temp2;
        delete output;
        ostbc::raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const double rate = getCodeRate(block);
    const EncoderGeometry g = compiledEncoderGeometry(block, rate);
    bsSetUserData(block, new OstbcEncFixptCache(block, input, temp1, temp2, output, numTx,
                                                static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
                                                isInputPortVarSize(block, 0), g.outDim0, g.outDim1, g.outDim01Len));
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    if (canUseFloatFastPath(block, 0)) {
        if (bsGetInputPortDataType(block, 0) == 1) {
            createOstbcEncCacheSingle(block);
        } else {
            createOstbcEncCacheDouble(block);
        }
        return;
    }
    startFixptEncoder(block);
}

// A start that failed left no cache: the step does nothing.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* cache = static_cast<DSPSFcnCache*>(bsGetUserData(block));
    if (cache != nullptr) {
        cache->outputs();
    }
}
