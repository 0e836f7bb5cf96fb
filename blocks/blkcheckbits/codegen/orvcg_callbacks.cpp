// The detector's code-generation callbacks: the whole detector, and the
// output-size computation of a variable-size input.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGCrcSyndDetect.h"
#include "foundation/callback_export.h"
#include "params/crc_params.h"
#include "ports/port_callbacks.h"

namespace {

// The dialog values and compiled widths, then the code of `construct`.
template <class Construct>
void generate(SysObjAdaptorSFun* block, void* context, bool variableSize, Construct construct) {
    const std::int64_t C = readChecksumsPerFrame(block);
    // Both widths are divided by this count, so a value below 1 is replaced by 1.
    const std::int64_t C32 = C < 1 ? 1 : C;  // the checks keep C > 0
    const auto inWidth = static_cast<std::int64_t>(sysobj::bsGetInputPortWidth(block, 0));
    const auto outWidth = static_cast<std::int64_t>(sysobj::bsGetOutputPortWidth(block, 0));
    try {
        // The generator lives only for this call. Total widths become lengths per segment: 14
        // inputs and 8 outputs with C = 2 give 7 and 4.
        CGCrcSyndDetect generator(block, context, static_cast<int32_t>(low32(readPolynomial(block))),
                                  static_cast<uint8_t>(readCrcLength(block)),
                                  static_cast<int32_t>(low32(readInitialState(block))), static_cast<int32_t>(C32),
                                  static_cast<int32_t>(inWidth / C32), static_cast<int32_t>(outWidth / C32),
                                  variableSize);
        construct(generator);
    } catch (const std::bad_alloc&) {
        // Only a failed allocation is turned into a block error here; other exceptions pass
        // through.
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcheckbits"));
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    // The compiled dimensions mode decides whether the generated code reads its lengths at run
    // time or has them as constants.
    const bool variableSize = sysobj::bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE;
    generate(block, context, variableSize, [](CGCrcSyndDetect& g) { g.constructCode(); });
}

FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    // Variable size is passed as true because generateOutputDimsFcn emits nothing otherwise.
    generate(block, context, true, [](CGCrcSyndDetect& g) { g.constructOutputDimsCode(); });
}
