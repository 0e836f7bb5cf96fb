// mdlORVCG: R, C and the time between rows come from the block itself, as
// mdlStart derives them, so generation needs no run-time record.
#include <memory>

#include "callbackbridge/bs.h"
#include "codegen/CGFreqOffset.h"
#include "foundation/callback_export.h"
#include "params/offset_params.h"
#include "runtime/offset_classify.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const InputShape in = inputShape(block);
    auto generator = std::make_unique<CGFreqOffset>(block, context, rowSampleStep(block, in.R),
                                                    static_cast<std::int32_t>(in.C), static_cast<std::int32_t>(in.R));
    generator->constructCode();
}
