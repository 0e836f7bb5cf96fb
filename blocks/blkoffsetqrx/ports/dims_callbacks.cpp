// Port dimensions of the OQPSK demodulator. Single-rate: 2N complex samples
// give N symbols; multirate: one sample in, one symbol out. Each symbol is
// two bits or one integer. A 1-D proposal gives a 1-D partner, any other a
// column.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/errors.h"

using VELSimCommon::dspError;

namespace {

// The dimension count is tested first because a 1-D proposal has no second entry to read.
bool isMultiChannel(const DimsInfo_tag* dims) {
    return dims->numDims >= 2 && dims->dims[1] > 1;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    // The proposal is stored before it is judged, so the checks below report an error rather than
    // undo the setting.
    if (!sysobj::bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (isMultiChannel(dims)) {
        dspError(block, dspshared::system::multChanNotSupport());
        return;
    }
    const std::int64_t rows = dims->dims[0];
    const std::int64_t k = elementsPerSymbol(block);
    std::int64_t outRows = 0;
    if (isSingleRate(block, port)) {
        if (rows % 2 != 0) {
            dspError(block, comm::system::inNotColVecEvenLen());
            return;
        }
        // Eight samples are four symbols, giving eight bits or four integers. The parity test
        // above keeps the division exact.
        outRows = rows / 2 * k;
    } else {
        if (dims->width != 1) {
            dspError(block, comm::system::mulRtInNotScl());
            return;
        }
        // A width of 1 makes rows 1, so the output gets two rows for bits or one for an integer.
        outRows = k * rows;
    }
    setOutputPortDims(block, 0, dims->numDims, static_cast<int>(outRows), 1);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!sysobj::bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (isMultiChannel(dims)) {
        dspError(block, dspshared::system::multChanNotSupport());
        return;
    }
    const std::int64_t rows = dims->dims[0];
    const std::int64_t k = elementsPerSymbol(block);
    std::int64_t inRows = 0;
    if (isSingleRate(block, 0)) {
        // Can fail only for bits: with k = 1 the remainder is always 0.
        if (rows % k != 0) {
            dspError(block, comm::system::bitOutNotColVecEvenLen());
            return;
        }
        // Six bits are three symbols and need six samples, while six integers need twelve.
        inRows = rows / k * 2;
    } else {
        if (k == 1 && dims->width != 1) {
            dspError(block, comm::system::intOutMulRtOutNotScl());
            return;
        }
        if (k == 2 && dims->width != 2) {
            dspError(block, comm::system::outNotColVecLen2());
            return;
        }
        inRows = rows / k;
    }
    // The 64-bit arithmetic lets the doubling be tested before the cast to int. 1073741824
    // integers would need 2147483648 samples, one more than INT32_MAX; with bits the row count
    // comes back unchanged.
    if (inRows > INT32_MAX) {  // twice an integer output's rows
        dspError(block, comm::system::portWidthTooLarge());
        return;
    }
    setInputPortDims(block, 0, dims->numDims, static_cast<int>(inRows), 1);
}

// Goes through the input callback so that the output is set by the same rules. In single-rate mode
// the 2-by-1 proposal is one symbol: two bits or one integer.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int rowsCols[2] = {2, 1};
    const DimsInfo_tag dims{2, 2, rowsCols, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}
