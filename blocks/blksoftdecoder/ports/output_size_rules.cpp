// The four output-size rules of variable-size inputs: the current size of
// one output from the current width of one input, which must hold whole
// trellis steps. On failure nothing is set.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "ports/port_callbacks.h"

using namespace sysobj;

namespace {

// Output `out` takes the symbols of input `in` times `outBits` ratios each.
template <class NotMultiple>
void setOutputSize(SysObjAdaptorSFun* block, int out, int in, std::int64_t inBits, std::int64_t outBits) {
    const std::int64_t width = bsGetCurrentInputPortWidth(block, in);
    if (inBits < 1 || width % inBits != 0) {
        raiseError<NotMultiple>(block);
        return;
    }
    const std::int64_t size = (width / inBits) * outBits;
    if (size > INT32_MAX) {
        raiseError<comm::system::frameSizeTooLarge>(block);
        return;
    }
    bsSetCurrentOutputPortDimensions(block, out, 0, static_cast<int>(size));
    if (bsGetOutputPortNumDimensions(block, out) >= 2) {
        bsSetCurrentOutputPortDimensions(block, out, 1, 1);
    }
}

}  // namespace

FOUNDATION_CALLBACK void setOutputDimsO1_1(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    const std::int8_t k = readUncodedBits(block);
    setOutputSize<comm::system::inDimNotConsistentTrellisOutDecd>(block, 0, 0, k, k);
}

FOUNDATION_CALLBACK void setOutputDimsO1_2(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    setOutputSize<comm::system::inDimNotConsistentTrellisInDecd>(block, 0, 1, readCodedBits(block),
                                                                 readUncodedBits(block));
}

FOUNDATION_CALLBACK void setOutputDimsO2_1(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    setOutputSize<comm::system::inDimNotConsistentTrellisOutDecd>(block, 1, 0, readUncodedBits(block),
                                                                  readCodedBits(block));
}

FOUNDATION_CALLBACK void setOutputDimsO2_2(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    const std::int8_t n = readCodedBits(block);
    setOutputSize<comm::system::inDimNotConsistentTrellisInDecd>(block, 1, 1, n, n);
}
