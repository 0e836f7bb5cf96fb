// The modulator's code-generation callback: one CGOQPSKMod for the input
// form and width, built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGOQPSKMod.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/errors.h"

// Turns the input port's form and width into a symbol count and has a short-lived generator emit
// the block's code; an allocation failure becomes a block error instead of leaving the callback as
// an exception.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    const bool bits = isBitInput(block);
    if (errorPending(block)) {
        return;
    }
    const int32_t width = sysobj::bsGetInputPortWidth(block, 0);
    // A width of 8 means 4 symbols for bit pairs and 8 for integers.
    const int32_t symbols = bits ? width / 2 : width;
    try {
        auto generator = std::make_unique<CGOQPSKMod>(block, context, 2, symbols, bits);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkoffsetqtx")));
    }
}
