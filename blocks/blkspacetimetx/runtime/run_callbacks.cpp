// mdlStart of the OSTBC encoder (mdlOutputs and mdlTerminate are
// the shared cache callbacks, corvan::ostbc_cache_outputs and
// corvan::filter_cache_terminate).
#include <memory>

#include "callbackbridge/bs.h"
#include "filter/logging.h"
#include "foundation/callback_export.h"
#include "foundation/owned_fixpt.h"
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
    // Owned until the cache takes them: memory that runs out part way frees them.
    OwnedFixpt input(FixptFactory::createFixpt(inAttrs, bsGetInputPortSignal(block, 0), bsGetInputPortWidth(block, 0)));
    OwnedFixpt temp1(FixptFactory::createFixpt(outAttrs, 1, 0));
    OwnedFixpt temp2(FixptFactory::createFixpt(outAttrs, 1, 0));
    OwnedFixpt output(
        FixptFactory::createFixpt(outAttrs, bsGetOutputPortSignal(block, 0), bsGetOutputPortWidth(block, 0)));
    if (input == nullptr || temp1 == nullptr || temp2 == nullptr || output == nullptr) {
        ostbc::raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const double rate = getCodeRate(block);
    const EncoderGeometry g = compiledEncoderGeometry(block, rate);
    auto cache = std::make_unique<OstbcEncFixptCache>(block, input.get(), temp1.get(), temp2.get(), output.get(), numTx,
                                                      static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
                                                      isInputPortVarSize(block, 0), g.outDim0, g.outDim1, g.outDim01Len);
    for (OwnedFixpt* taken : {&input, &temp1, &temp2, &output}) (void)taken->release();
    bsSetUserData(block, cache.release());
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
