// The block's code-generation callback: a CGEvmMer on the heap for the
// width of input 1 and the range of the measurement, run once and released.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGEvmMer.h"
#include "evmmer/histogram_grid.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/measurement_params.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const std::int32_t n = sysobj::bsGetInputPortWidth(block, 1);
    const evmmer::HistogramRange range = evmmer::histogramRange(readMeasurementConfig(block).isEvm());
    try {
        const std::unique_ptr<SIGEMIT::CoreCtx> generator =
            std::make_unique<CGEvmMer>(block, context, n, range.base, range.top);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkvecerror"));
    }
}
