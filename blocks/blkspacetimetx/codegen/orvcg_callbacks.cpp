// The code-generation callbacks of the OSTBC encoder: the whole block, and
// the output-size code of a variable-size input.
#include <cstdint>
#include <memory>

#include "callbackbridge/bs.h"
#include "codegen/CGOstbcEnc.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/encoder_params.h"
#include "ports/output_dims.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const EncoderCode code = readEncoderCode(block);
    const int* dims = bsGetInputPortDimensions(block, 0);
    // Without dimensions both counts become 0, and so do the extents computed from them.
    const int rows = dims != nullptr ? dims[0] : 0;
    const int columns = dims != nullptr ? bsGetInputPortDimensionSize(block, 0, 1) : 0;
    // Same orientation rule as generateOutputFcn: a column is one stream, so 6 x 1 at rate 0.75
    // gives d0 = 1 and d1 = 8. For a variable-size input these are only starting values that the
    // generated code overwrites.
    const std::int32_t d0 = columns == 1 ? 1 : rows;
    const std::int32_t d1 = static_cast<std::int32_t>(static_cast<double>(columns == 1 ? rows : columns) / code.rate);
    auto generator = std::make_unique<CGOstbcEnc>(
        block, context, static_cast<std::uint8_t>(code.numTx), static_cast<std::uint8_t>(code.T), code.rate,
        isInputPortVarSize(block, 0), d0, d1, d0 * d1);
    generator->constructCode();
}

void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    const EncoderCode code = readEncoderCode(block);
    // The slot count and extents are passed as zero because generateOutputDimsFcn uses only the
    // antenna number, the rate and the port's sizes.
    CGOstbcEnc generator(block, context, static_cast<std::uint8_t>(code.numTx), 0, code.rate,
                         isInputPortVarSize(block, 0), 0, 0, 0);
    generator.constructOutputDimsCode();
}
