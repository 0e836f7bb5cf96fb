// mdlORVCG: one ORVCGINTEGDUMP built from the dialog and the final port
// sizes, its code constructed once.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGINTEGDUMP.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/accumulator_settings.h"
#include "params/boxcar_params.h"

using namespace boxcar;

// The accumulator type is read first, and an error pending after that ends the call before a
// generator is built.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const int accTypeId = accumulatorDataTypeId(block);
    if (errorPending(block)) {
        return;
    }
    // The generator is owned by a unique_ptr, so it is destroyed whether constructCode returns or
    // throws. Running out of memory is turned into a block error here; other exceptions pass
    // through.
    try {
        auto generator = std::make_unique<ORVCGINTEGDUMP>(block, context, readPeriod(block), readScalarOffset(block),
                                                          inputRows(block), inputChannels(block), outputRows(block),
                                                          isOnePerPeriod(block), accTypeId);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("blkboxcarsum"));
    }
}
