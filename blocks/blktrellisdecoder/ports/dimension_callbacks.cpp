// Dimension propagation: received symbols, reset input and decoded bits,
// and the default dimensions for what stays open. Each input row is one
// trellis step and gives k output rows.
#include <cmath>
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

// Turns a size proposed on one side of the decoder into the size of the other, at k output rows
// per input row. Both port callbacks refuse more than two dimensions, store the proposal, stop if
// its row count is open and then demand a column. If port 0 on the opposite side has no size yet
// it gets the derived one; otherwise its width must agree. The default callback feeds a 1 by 1
// proposal into the input callback, so a default passes through the same checks.
constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();

// Rows of the proposal; false (nothing to derive) when it is open.
bool proposedRows(const DimsInfo_tag* dims, std::int64_t& rows) {
    if (dims == nullptr || dims->numDims < 1 || dims->dims == nullptr || dims->dims[0] < 0) {
        return false;
    }
    rows = dims->dims[0];
    return true;
}

// Reads the record without a null check, so proposedRows must have accepted it first. A
// one-dimensional proposal counts as a column.
bool isColumn(const DimsInfo_tag* dims) {
    return dims->numDims < 2 || dims->dims[1] == 1;
}

// The frame rule of the received symbols: rows a multiple of n / m, with m the
// bits per constellation point (at least 1: the parameter checks require 2^n
// points), and at least D rows outside continuous mode.
bool symbolRowsFit(SysObjAdaptorSFun* block, std::int64_t rows) {
    const VELSimCommon::dspParam points(block, VELSimCommon::ProductPrefix::comm, kParamRealPoints,
                                        fragment::mapBlkSignalConstellationReal());
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    const int m = static_cast<int>(std::log10(static_cast<double>(points.getNumberOfElements())) / std::log10(2.0));
    // An m of 0 or above n makes q 0, which is refused below before it can reach fmod as a
    // divisor.
    const int q = m > 0 ? readCodedBits(block) / m : 0;
    if (q == 0 || std::fmod(static_cast<double>(rows), static_cast<double>(q)) != 0.0) {
        VELSimCommon::dspError(block, comm::system::inLenNotMultTrellisOutBits());
        return false;
    }
    // Mode 1 is continuous. The depth is compared with the port's stored width, not with rows, so
    // the caller must set the port dimensions before this check.
    if (readParam(block, kParamOperationMode) != 1 &&
        readParam(block, kParamTracebackDepth) > bsGetInputPortWidth(block, 0)) {
        raiseParamError<comm::system::tracebackNotLENumSymb>(block, kParamTracebackDepth, fragment::mapBlkTracebackDepth(),
                                                             std::int64_t{bsGetInputPortWidth(block, 0)},
                                                             std::int64_t{readParam(block, kParamTracebackDepth)});
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    std::int64_t rows = 0;
    if (!proposedRows(dims, rows)) {
        return;
    }
    if (!isColumn(dims)) {
        VELSimCommon::dspError(block, dspshared::system::inputNotColVector());
        return;
    }
    // The reset input, port 1, needs only the column check; its size does not determine the
    // output's.
    if (port != 0 || !symbolRowsFit(block, rows)) {
        return;
    }
    // rows is 64-bit, so the product can be compared with the int32 limit before it is narrowed: k
    // = 2 and 100 rows give 200.
    const std::int64_t width = readUncodedBits(block) * rows;
    if (width > kMaxWidth) {
        VELSimCommon::dspError(block, comm::system::frameSizeTooLarge());
        return;
    }
    const int known = bsGetOutputPortWidth(block, 0);
    // -1 marks an output without a size. The derived size keeps the proposal's form, so a
    // one-dimensional input yields a one-dimensional output.
    if (known == -1) {
        setOutputPortDims(block, 0, dims->numDims == 1 ? 1 : 2, static_cast<int>(width), 1);
    } else if (known != width) {
        VELSimCommon::dspError(block, comm::system::inOrOutDimsWrong());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    std::int64_t rows = 0;
    if (!proposedRows(dims, rows)) {
        return;
    }
    if (!isColumn(dims)) {
        VELSimCommon::dspError(block, dspshared::system::outputNotColVector());
        return;
    }
    const int k = readUncodedBits(block);
    // Ensures the division below loses no remainder: with k = 2, 7 rows are refused and 200 rows
    // give 100 symbols.
    if (std::fmod(static_cast<double>(rows), static_cast<double>(k)) != 0.0) {
        VELSimCommon::dspError(block, comm::system::outLenNotMultTrellisInBits());
        return;
    }
    const std::int64_t symbols = rows / k;
    const int known = bsGetInputPortWidth(block, 0);
    if (known == -1) {
        setInputPortDims(block, 0, dims->numDims == 1 ? 1 : 2, static_cast<int>(symbols), 1);
    } else if (known != symbols) {
        VELSimCommon::dspError(block, comm::system::inOrOutDimsWrong());
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    int sizes[2] = {1, 1};
    const DimsInfo_tag record{1, 2, sizes, nullptr};
    // One symbol gives k output rows. Outside continuous mode a traceback depth above 1 is refused
    // here as well.
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
