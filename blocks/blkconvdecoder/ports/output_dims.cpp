// Run-time size of the decoded output while the coded input has variable size.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_callbacks.h"
#include "ports/puncture_pattern.h"

using namespace sysobj;

namespace {

// Truncated and terminated frames must hold at least the traceback depth.
bool tracebackFits(SysObjAdaptorSFun* block, std::int64_t symbols) {
    // The bound holds only in the truncated and terminated modes. A depth equal to the symbol
    // count passes: with 32 symbols, depth 32 fits and depth 33 is refused.
    const int mode = readParam(block, kParamOperationMode);
    if ((mode == kTruncated || mode == kTerminated) && readParam(block, kParamTracebackDepth) > symbols) {
        raiseParamError<comm::system::tracebackNotLENumSymb>(
            block, kParamTracebackDepth, dspshared::systemmessagefragment::mapBlkTracebackDepth(), symbols,
            std::int64_t{readParam(block, kParamTracebackDepth)});
        return false;
    }
    return true;
}

}  // namespace

// Turns the current input width into symbols and decoded rows, and sets the output size only after
// the size relation and the traceback test have passed. On an error it returns with the output
// dimensions not set by this call.
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T*) {
    const int k = readParam(block, kParamUncodedBits);
    const int n = readParam(block, kParamCodedBits);
    const int numDims = bsGetInputPortNumDimensions(block, 0);
    // The width counts all elements of the current input, not only its rows.
    const int width = bsGetCurrentInputPortWidth(block, 0);
    if (isPuncturingOn(block)) {
        PunctureCounts counts;
        if (!readKeptPunctureCounts(block, counts)) {
            return;
        }
        const FrameSizes sizes = codedToDecoded(width, k, n, &counts);
        if (sizes.fault != FrameFault::none) {
            raiseFrameFault(block, sizes.fault, width, &counts, k, n);
            return;
        }
        // The depth is compared with trellis symbols, not decoded rows, which are k times as many.
        if (!tracebackFits(block, sizes.symbols)) {
            return;
        }
        bsSetCurrentOutputPortDimensions(block, 0, 0, static_cast<int>(sizes.rows));
    } else {
        const FrameSizes sizes = codedToDecoded(width, k, n, nullptr);
        if (sizes.fault != FrameFault::none) {
            raiseFrameFault(block, sizes.fault, width, nullptr, k, n);
            return;
        }
        if (!tracebackFits(block, sizes.symbols)) {
            return;
        }
        // The width has already passed the test against n. For a single column the rows equal the
        // width, so rounding down to a multiple of n changes nothing: 12 rows with n = 2 stay 12.
        const FrameSizes byRows = codedToDecoded(bsGetCurrentInputPortDimensions(block, 0, 0) / n * n, k, n, nullptr);
        if (byRows.fault != FrameFault::none) {
            raiseFrameFault(block, byRows.fault, bsGetCurrentInputPortDimensions(block, 0, 0), nullptr, k, n);
            return;
        }
        bsSetCurrentOutputPortDimensions(block, 0, 0, static_cast<int>(byRows.rows));
    }
    // A one-dimensional port has no second size to pass on.
    if (numDims >= 2) {
        bsSetCurrentOutputPortDimensions(block, 0, 1, bsGetCurrentInputPortDimensions(block, 0, 1));
    }
}
