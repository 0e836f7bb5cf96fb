// Port dimensions of the OQPSK modulator. Single-rate: N symbols (N
// integers or 2N bits) give 2N complex samples; multirate: one symbol per
// input hit, one sample per output hit. A 1-D proposal gives a 1-D partner,
// any other a column.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/errors.h"

using VELSimCommon::dspError;

namespace {

// The proposal as read, or false (with multChanNotSupport raised for more
// than one column).
bool readSingleColumn(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, DimsProposal& p) {
    if (!readDimsProposal(dims, p)) {
        return false;
    }
    if (p.numDims >= 2 && p.cols > 1) {
        dspError(block, dspshared::system::multChanNotSupport());
        return false;
    }
    return true;
}

// A derived length must fit the host's 32-bit widths.
bool fitsPortWidth(SysObjAdaptorSFun* block, std::int64_t rows) {
    if (rows > INT32_MAX) {
        dspError(block, comm::system::portWidthTooLarge());
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    DimsProposal p;
    if (!sysobj::bsSetInputPortDimensionInfo(block, port, dims) || !readSingleColumn(block, dims, p)) {
        return;
    }
    const bool bits = isBitInput(block);
    const std::int64_t bitsPerSymbol = bits ? 2 : 1;
    std::int64_t outRows = 0;
    if (isSingleRate(block, port)) {
        if (p.rows % bitsPerSymbol != 0) {
            dspError(block, comm::system::bitInSglRtInLenNotEven());
            return;
        }
        outRows = 2 * p.rows / bitsPerSymbol;
    } else {
        if (!bits && p.width != 1) {
            dspError(block, comm::system::intInMulRtInNotScl());
            return;
        }
        if (bits && p.width != 2) {
            dspError(block, comm::system::bitInMulRtInLenNot2());
            return;
        }
        outRows = p.rows / bitsPerSymbol;
    }
    if (fitsPortWidth(block, outRows)) {
        setOutputPortDims(block, 0, p.numDims, static_cast<int>(outRows), 1);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    DimsProposal p;
    if (!sysobj::bsSetOutputPortDimensionInfo(block, port, dims) || !readSingleColumn(block, dims, p)) {
        return;
    }
    std::int64_t symbols = 0;
    if (isSingleRate(block, 0)) {
        if (p.rows % 2 != 0) {
            dspError(block, comm::system::sglRtOutLenNotEven());
            return;
        }
        symbols = p.rows / 2;
    } else {
        if (p.width != 1) {
            dspError(block, comm::system::mulRtOutNotScl());
            return;
        }
        symbols = p.rows;
    }
    const std::int64_t inRows = symbols * inputBitsPerSymbol(block);
    if (fitsPortWidth(block, inRows)) {
        setInputPortDims(block, 0, p.numDims, static_cast<int>(inRows), 1);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int rowsCols[2] = {1, 1};
    const DimsInfo_tag dims{1, 2, rowsCols, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}
