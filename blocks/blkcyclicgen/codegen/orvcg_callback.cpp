// The encoder's code-generation callback: a CGBCHRSENC built from the dialog
// and the input port (the encoder keeps nothing for it in its record).
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGBCHRSENC.h"
#include "foundation/callback_export.h"
#include "params/encoder_params.h"
#include "velshared/predicates.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const int32_t codeType = readIntParam8(block);
    const int32_t S = readIntParam5(block);
    const int32_t m = readIntParam2(block);
    const int32_t K = readIntParam1(block);
    const int32_t N = readIntParam0(block);
    const bool isFloat = VELSimCommon::isInputFloat(block, 0);
    const int32_t width = sysobj::bsGetInputPortWidth(block, 0);
    const auto P = static_cast<int32_t>(numPunctures(block));
    try {
        CGBCHRSENC generator(context, N, K, m, S, P, codeType, width, isFloat);
        generator.constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicgen"));
    }
}
