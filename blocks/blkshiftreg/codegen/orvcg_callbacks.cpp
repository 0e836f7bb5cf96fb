// The code-generation callbacks: the whole block, and the output-size code
// of an output that follows a reference input.
#include "codegen/orvcg_callbacks.h"

#include "codegen/ORVCGPNSeq.h"
#include "params/pn_params.h"

using namespace pnseq;

// Word length and signedness matter only for packed output. Otherwise 1 and false are passed, so
// those settings are not read for a plain bit output.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const bool packed = isPackedOutput(block);
    ORVCGPNSeq generator(block, context, getRegisterLength(block), isParam1Value2(block), isMaskFromPort(block),
                         isVariableSizeOutput(block), hasResetInput(block), getSamplesPerFrame(block), packed,
                         packed ? getBitsPerWord(block) : 1, packed && isSignedOutput(block));
    generator.constructCode();
}

// The size code depends only on the block and the variable-size flag, so frame length, packing and
// word format are given fixed values here.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    ORVCGPNSeq generator(block, context, getRegisterLength(block), isParam1Value2(block), isMaskFromPort(block),
                         isVariableSizeOutput(block), hasResetInput(block), 1, false, 1, false);
    generator.constructOutputDimsCode();
}
