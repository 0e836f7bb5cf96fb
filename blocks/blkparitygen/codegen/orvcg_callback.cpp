// The encoder's code-generation callback: an LDPCENCODE built from the
// dialog and the registered row order.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/LDPCENCODE.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "params/encoder_params.h"

// mdlSetWorkWidths has to come first, because reorderRows looks at the registered row order and
// answers false until there is one.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const bool reorder = reorderRows(block);
    // Narrowing keeps the value because encoderArraysValid holds the method to -1, 0 or 1; an
    // unchecked 256 would turn into 0 here.
    const auto method = static_cast<int8_t>(readParam(block, kParamMethod));
    const int32_t parity = readParam(block, kParamParityBits);
    const int32_t K = readParam(block, kParamInfoBits);
    try {
        LDPCENCODE generator(context, K, parity, method, reorder);
        generator.constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkparitygen"));
    }
}
