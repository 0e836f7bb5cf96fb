// The demodulator's code-generation callback: one CGDPSKDemod for the
// dialog's settings, built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGDPSKDemod.h"
#include "foundation/callback_export.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/symbol_math.h"
#include "params/dpsk_demod_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    const int32_t M = readMParam(block, kParamM);
    // An M that could not be read must not reach bitsPerSymbol or the generator.
    if (errorPending(block)) {
        return;
    }
    const int32_t k = bitsPerSymbol(static_cast<unsigned>(M));
    const int32_t width = sysobj::bsGetInputPortWidth(block, 0);
    // The unique_ptr destroys the generator even when constructCode throws. Only a failed
    // allocation is turned into a block error here; other exceptions pass through to the caller.
    try {
        // Output type 2 selects integer output and any other value selects bits.
        auto generator = std::make_unique<CGDPSKDemod>(block, context, M, k, width, getOutputTypeParam(block) == 2,
                                                       isMappingFirstChoice(block));
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkdiffrx")));
    }
}
