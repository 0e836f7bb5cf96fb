// The code-generation callbacks: the whole block, and the output-size code
// of an output that follows a reference input.
#include "codegen/orvcg_callbacks.h"

#include "callbackbridge/bs.h"
#include "codegen/ORVCGKSeq.h"
#include "params/ks_params.h"
#include "libyx/yx.h"

using namespace kasami;

namespace {

double indexElement(SysObjAdaptorSFun* block, int i) {
    return yxGetRealElementAsDouble(sysobj::bsGetSFcnParam(block, kParamIndex), static_cast<std::size_t>(i));
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    ORVCGKSeq generator(block, context, static_cast<uint8_t>(getRegisterLength(block)), indexElement(block, 0),
                        indexElement(block, 1), paramValue(block, kParamShift), isVariableSize(block), hasReset(block),
                        getSamplesPerFrame(block));
    generator.constructCode();
}

FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    ORVCGKSeq generator(block, context, static_cast<uint8_t>(getRegisterLength(block)), indexElement(block, 0),
                        indexElement(block, 1), 0.0, isVariableSize(block), hasReset(block), 1);
    generator.constructOutputDimsCode();
}
