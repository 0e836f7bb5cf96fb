/*
 * Checks the requested output size in double arithmetic and converts it only once it is known to
 * fit.
 */
#include "seqgen/size_input.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "numformat/QuantizeKernel.h"

namespace seqgen {

std::int32_t checkedSizeInput(SysObjAdaptorSFun* block, int port, std::uint32_t maxSize) {
    const auto* size = static_cast<const double*>(sysobj::bsGetInputPortSignal(block, port));
    // Truncating first lets -0.5 pass as 0, while -1 is refused; NaN stays NaN.
    const double requested = std::trunc(size[0]);
    if (std::isnan(requested) || requested < 0.0 || requested > static_cast<double>(maxSize)) {
        raiseError<comm::system::inpSizeNotGrtMaxSize>(block);
        return -1;
    }
    // NaN differs from 1.0, so it needs no test of its own here.
    if (sysobj::bsGetInputPortWidth(block, port) == 2 && std::trunc(size[1]) != 1.0) {
        raiseError<comm::system::currInpSize2ndNot1>(block);
        return -1;
    }
    return nfSaturatingToInt32(requested);
}

}  // namespace seqgen
