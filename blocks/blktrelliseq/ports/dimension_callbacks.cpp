// Dimension propagation: one column everywhere; the received signal and the
// channel hold whole symbols of sps samples; the output holds one point per
// symbol; in mode 2 a frame holds at least D symbols after the preamble.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// Row counts are compared with this limit before they are narrowed to int for the host.
constexpr std::int64_t kMaxFrame = std::numeric_limits<std::int32_t>::max();

bool raise(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    VELSimCommon::dspError(block, message);
    return false;
}

// A frame shorter than D + preamble length symbols in mode 2, refused naming
// both parameters; `frame` says what the frame holds.
template <class Message>
void refuseShortFrame(SysObjAdaptorSFun* block, std::int64_t symbols, const std::string& frame) {
    // The preamble length in the message is recovered by subtraction, so symbols must be the sum
    // from minimumSymbols: 20 symbols at depth 16 report a preamble length of 4.
    const std::int64_t depth = tracebackDepth(block);
    VELSimCommon::dspError(block,
                           Message(VELSimCommon::dspParamField(kParamTracebackDepth, kNameTracebackDepth),
                                   VELSimCommon::dspParamField(kParamPreamble, kNamePreambleSymbols)),
                           frame + ", " + paramValueText(block, kParamTracebackDepth) + ", preamble length " +
                               std::to_string(symbols - depth) + ": at least " + std::to_string(symbols) +
                               " symbols");
}

// D + preamble length symbols: the shortest frame of mode 2. False when
// reading the preamble raised an error.
bool minimumSymbols(SysObjAdaptorSFun* block, std::int64_t& symbols) {
    std::int64_t preLen = 0;
    if (!readPreambleLength(block, preLen)) {
        return false;
    }
    // The sum is formed in 64 bits, so a large depth plus a long preamble cannot overflow.
    symbols = std::int64_t{tracebackDepth(block)} + preLen;
    return true;
}

}  // namespace

// Checks a proposal for an input and, for the received signal, derives the output's dimensions
// from it. The channel and reset inputs have no influence on the output's size.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    DimsProposal p;
    if (!readDimsProposal(dims, p)) {
        return;
    }
    if (p.cols > 1) {
        raise(block, dspshared::system::multChanNotSupport());
        return;
    }
    const std::int64_t sps = samplesPerSymbol(block);
    // At sps 4 a channel of 12 rows passes, while 10 rows or 0 rows are refused. With a dialog
    // channel the index is -1, so a reset on port 1 passes on to the test below.
    if (port == channelPortIndex(block)) {
        // Whole symbols, at least one: the channel memory L is rows / sps - 1.
        if (sps < 1 || p.rows < sps || p.rows % sps != 0) {
            raise(block, comm::system::lenChanNotMultSampsPerSym(
                             "The channel input (" + portText(PortSide::input, port) + ")", sps, std::int64_t{p.rows}));
        }
        return;
    }
    if (port != 0) {
        return;  // the reset input
    }
    // sps is tested first so that the remainder never divides by zero.
    if (sps < 1 || p.rows % sps != 0) {
        raise(block, comm::system::lenDataNotMultSampsPerSym());
        return;
    }
    // Continuous mode has no minimum frame length.
    if (!continuousMode(block)) {
        std::int64_t symbols = 0;
        if (!minimumSymbols(block, symbols)) {
            return;
        }
        // With D 16, a preamble of 4 and sps 4, the minimum is 20 symbols or 80 rows; 76 rows hold
        // 19 symbols and are refused.
        if (p.rows < sps * symbols) {
            refuseShortFrame<comm::system::tracebackDepthWrong>(
                block, symbols,
                "input 0 has " + std::to_string(p.rows) + " rows, " + std::to_string(p.rows / sps) + " symbols at " +
                    std::to_string(sps) + " samples per symbol");
            return;
        }
    }
    // The division is exact after the remainder test: 80 rows at sps 4 give 20 output rows.
    // Preamble symbols are included in that count.
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(p.rows / sps), static_cast<int>(p.cols));
}

// The reverse direction: an output proposal fixes the received signal's dimensions.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    DimsProposal p;
    if (!readDimsProposal(dims, p)) {
        return;
    }
    if (p.cols >= 2) {
        raise(block, dspshared::system::multChanNotSupport());
        return;
    }
    if (!continuousMode(block)) {
        std::int64_t symbols = 0;
        if (!minimumSymbols(block, symbols)) {
            return;
        }
        // Output rows are already symbols, so sps plays no part in this comparison.
        if (p.rows < symbols) {
            refuseShortFrame<comm::system::tracebackDepthGTOutRows>(
                block, symbols, "output 0 has " + std::to_string(p.rows) + " rows");
            return;
        }
    }
    // Each output point needs sps input samples, so 20 rows at sps 4 ask for 80 input rows.
    const std::int64_t inRows = p.rows * samplesPerSymbol(block);
    if (inRows > kMaxFrame) {
        raise(block, comm::system::frameSizeTooLarge());
        return;
    }
    setInputPortDims(block, 0, p.numDims, static_cast<int>(inRows), static_cast<int>(p.cols));
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const std::int64_t sps = samplesPerSymbol(block);
    // A width of -1 marks a port whose dimensions are still open; a size already propagated is
    // kept.
    if (bsGetInputPortWidth(block, 0) == -1) {
        // One symbol is the default in continuous mode; in mode 2 minimumSymbols replaces it with
        // D plus the preamble length, the shortest frame the other callbacks accept.
        std::int64_t symbols = 1;
        if (!continuousMode(block) && !minimumSymbols(block, symbols)) {
            return;
        }
        const std::int64_t rows = sps * symbols;
        // The product is formed in 64 bits. An sps of 2^20 with a depth of 2^22 - 1 gives nearly
        // 2^42 rows, which fits there but not in an int.
        if (rows > kMaxFrame) {
            raise(block, comm::system::frameSizeTooLarge());
            return;
        }
        // With D 16, no preamble and sps 4 in mode 2, the input becomes 64 x 1 and the output 16 x
        // 1.
        if (!bsSetInputPortMatrixDimensions(block, 0, static_cast<int>(rows), 1) ||
            !bsSetOutputPortMatrixDimensions(block, 0, static_cast<int>(symbols), 1)) {
            return;
        }
    }
    // The source is tested first because port 1 may be the reset when the channel comes from the
    // dialog.
    if (channelFromPort(block) && bsGetInputPortWidth(block, 1) == -1) {
        // One symbol of samples is the shortest channel the input callback accepts and means a
        // channel memory of 0.
        bsSetInputPortMatrixDimensions(block, 1, static_cast<int>(sps), 1);
    }
}
