// Frame data and dimensions. Single-rate processing turns whole symbols of
// sps samples into one value per symbol (k bits for bit output); multirate
// processing takes one sample per fast step and gives one symbol per slow
// step. One column only.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "cpm/rate_options.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// Row counts are computed in 64 bits and compared with this limit before being narrowed to int for
// the host.
constexpr std::int64_t kMaxFrame = std::numeric_limits<std::int32_t>::max();

bool raise(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    VELSimCommon::dspError(block, message);
    return false;
}

// The parameters the shapes follow from; false on a pending read error.
struct Shape {
    std::int64_t sps = 1;
    std::int64_t valuesPerSymbol = 1;  // kOut
    std::int64_t bitsPerSymbol = 1;    // k
    bool bitOutput = false;
};

// Stops at the first read error. An sps below 1 also gives false, which keeps the divisions and
// remainders by sps in the callbacks away from zero.
bool readShape(SysObjAdaptorSFun* block, Shape& s) {
    s.bitOutput = getOutputTypeParam(block) == kBitOutput;
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.valuesPerSymbol = readOutputValuesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    // Both counts come from the same reader, so they agree for bit output, and both are 1 for
    // integer output.
    s.bitsPerSymbol = s.bitOutput ? s.valuesPerSymbol : 1;
    s.sps = readSamplesPerSymbol(block);
    return bsGetErrorStatus(block) == nullptr && s.sps >= 1;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    cpmSetInputPortFrameData(block, port, frameData, kParamRateOptions);
}

// Accepts the proposed input shape, then derives the output shape from it and sets that as well.
// Any refusal returns before the output is touched.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    DimsProposal p;
    // A proposal that cannot be read as rows and columns ends the callback without deriving the
    // other port.
    if (!readDimsProposal(dims, p)) {
        return;
    }
    if (p.cols > 1) {
        raise(block, dspshared::system::multChanNotSupport());
        return;
    }
    Shape s;
    if (!readShape(block, s)) {
        return;
    }
    std::int64_t outRows = 0;
    if (isSingleRateProcessing(block, port)) {
        if (p.rows % s.sps != 0) {
            raise(block, comm::system::sglRtInLenNotMulSampSym());
            return;
        }
        // The remainder test makes this division exact. With 24 rows, sps = 8 and 3 bits per
        // symbol, 24 / 8 * 3 = 9 output rows.
        outRows = p.rows / s.sps * s.valuesPerSymbol;
    } else {
        // One sample per fast step means the width must be 1, so the output gets just one symbol's
        // values.
        if (p.width != 1) {
            raise(block, comm::system::mulRtInNotScl());
            return;
        }
        outRows = s.valuesPerSymbol * p.rows;
    }
    if (outRows > kMaxFrame) {
        raise(block, comm::system::frameSizeTooLarge());
        return;
    }
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(outRows), 1);
}

// Works the input callback's rule backwards, from output rows to input rows; a change to one
// formula must be matched in the other, or the two directions will disagree.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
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
    Shape s;
    if (!readShape(block, s)) {
        return;
    }
    std::int64_t inRows = 0;
    if (isSingleRateProcessing(block, 0)) {
        if (p.rows % s.valuesPerSymbol != 0) {
            raise(block, comm::system::bitOutSglRtOutLenNotMultBitsSym());
            return;
        }
        // The inverse of the example above: 9 rows of 3 bits are 3 symbols, and 3 * 8 = 24 input
        // rows.
        inRows = p.rows / s.valuesPerSymbol * s.sps;
    } else {
        if (!s.bitOutput && p.width != 1) {
            raise(block, comm::system::intOutMulRtOutNotScl());
            return;
        }
        // A slow step carries one symbol, so bit output must be exactly k wide; with k = 3, a
        // width of 3 leads to 3 / 3 = 1 input row below.
        if (s.bitOutput && p.width != s.bitsPerSymbol) {
            raise(block, comm::system::bitOutMulRtOutLenNotBitsSym());
            return;
        }
        inRows = p.rows / s.valuesPerSymbol;
    }
    if (inRows > kMaxFrame) {
        raise(block, comm::system::frameSizeTooLarge());
        return;
    }
    setInputPortDims(block, 0, p.numDims, static_cast<int>(inRows), 1);
}

// An open input becomes one symbol of sps samples.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // A width of -1 marks a port still open; one already set is left alone.
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    const int sps = readSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    int sizes[2] = {sps, 1};
    // Passing the default through the input callback applies the same checks and sets the output
    // too. The record points at the local array, so it is valid only during this call.
    const DimsInfo_tag record{sps, 2, sizes, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
