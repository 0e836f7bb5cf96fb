// Dimension propagation: coded input, erasure input, reset input and decoded
// output, and the default dimensions for what stays open.
#include <cstdint>
#include <vector>

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_callbacks.h"
#include "ports/puncture_pattern.h"

namespace {

using namespace sysobj;

// What the callbacks read from a proposed dimensions record.
struct Proposal {
    bool open = true;
    int numDims = 0;
    std::int64_t rows = 0;
    std::int64_t cols = 1;
    std::int64_t width = 0;  // product of all sizes
    bool beyondSecond = false;  // a dimension beyond the second is not 1
};

Proposal readProposal(const DimsInfo_tag* dims) {
    Proposal p;
    if (dims == nullptr || dims->numDims < 1 || dims->dims == nullptr) {
        return p;
    }
    p.open = false;
    p.numDims = dims->numDims;
    p.rows = dims->dims[0];
    p.cols = dims->numDims >= 2 ? dims->dims[1] : 1;
    p.width = 1;
    for (int i = 2; i < dims->numDims; ++i) {
        p.beyondSecond = p.beyondSecond || dims->dims[i] != 1;
    }
    for (int i = 0; i < dims->numDims; ++i) {
        p.width *= dims->dims[i] < 0 ? 0 : dims->dims[i];
        if (p.width > INT32_MAX) {
            p.width = INT64_MAX;  // only compared, never narrowed
            break;
        }
    }
    return p;
}

// A reset input is one value: accepted as 1, 1 x 1 (or any shape of width 1).
void acceptResetProposal(SysObjAdaptorSFun* block, const Proposal& p) {
    if (!p.open && p.width != 1) {
        raiseError<dspshared::system::resetInputNotScalar>(block);
    }
}

// Tests a proposal for the coded input (or the erasure input, which carries
// one value per coded value) and gives the decoded output rows.
// One channel: a single column and nothing beyond the second dimension (the
// frame sizes and work widths are taken from the rows alone).
bool isOneChannel(const Proposal& p) { return p.cols <= 1 && !p.beyondSecond; }

bool decodedRowsFor(SysObjAdaptorSFun* block, const Proposal& p, std::int64_t& outRows) {
    if (!isOneChannel(p)) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    const int k = readParam(block, kParamUncodedBits);
    const int n = readParam(block, kParamCodedBits);
    const bool punctured = isPuncturingOn(block);
    if (isDelayedResetActive(block) && (punctured || isErasurePortOn(block) || p.rows != n)) {
        raiseError<comm::system::delayedResetActionInDimNotN>(block);
        return false;
    }
    PunctureCounts counts;
    if (punctured && !readKeptPunctureCounts(block, counts)) {
        return false;
    }
    const FrameSizes sizes = codedToDecoded(p.rows, k, n, punctured ? &counts : nullptr);
    if (sizes.fault != FrameFault::none) {
        raiseFrameFault(block, sizes.fault, p.rows, punctured ? &counts : nullptr, k, n);
        return false;
    }
    outRows = sizes.rows;
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const Proposal p = readProposal(dims);
    if (p.open) {
        return;
    }
    if (port != 0 && port == resetPortIndex(block)) {
        acceptResetProposal(block, p);
        return;
    }
    std::int64_t outRows = 0;
    if (!decodedRowsFor(block, p, outRows)) {
        return;
    }
    if (port != 0) {
        // The erasure input must match the coded input; nothing is derived from it.
        const int codedWidth = bsGetInputPortWidth(block, 0);
        if (codedWidth >= 0 && codedWidth != p.width) {
            raiseError<comm::system::inconsistentInputWidths>(block);
        }
        return;
    }
    if (isErasurePortOn(block) && !bsSetInputPortDimensionInfo(block, 1, dims)) {
        return;
    }
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(outRows), static_cast<int>(p.cols));
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const Proposal p = readProposal(dims);
    if (p.open) {
        return;
    }
    if (!isOneChannel(p)) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const int k = readParam(block, kParamUncodedBits);
    const int n = readParam(block, kParamCodedBits);
    if (k < 1 || p.rows % k != 0) {
        raiseError<comm::system::outDimNotConsistentTrellisOutDecd>(block);
        return;
    }
    const bool punctured = isPuncturingOn(block);
    if (isDelayedResetActive(block) && (punctured || isErasurePortOn(block) || p.width != k)) {
        raiseError<comm::system::delayedResetActionOutDimNotK>(block);
        return;
    }
    PunctureCounts counts;
    if (punctured && !readKeptPunctureCounts(block, counts)) {
        return;
    }
    const FrameSizes sizes = decodedToCoded(p.rows, k, n, punctured ? &counts : nullptr);
    if (sizes.fault != FrameFault::none) {
        raiseFrameFault(block, sizes.fault, p.rows, punctured ? &counts : nullptr, k, n);
        return;
    }
    const int inRows = static_cast<int>(sizes.rows);
    setInputPortDims(block, 0, p.numDims, inRows, static_cast<int>(p.cols));
    if (isErasurePortOn(block)) {
        setInputPortDims(block, 1, p.numDims, inRows, static_cast<int>(p.cols));
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // When the coded input is already known, the output follows from it.
    if (bsGetInputPortWidth(block, 0) >= 0) {
        const int numDims = bsGetInputPortNumDimensions(block, 0);
        const int* known = bsGetInputPortDimensions(block, 0);
        if (known != nullptr && numDims >= 1) {
            std::vector<int> sizes(known, known + numDims);
            DimsInfo_tag record{bsGetInputPortWidth(block, 0), numDims, sizes.data(), nullptr};
            mdlSetInputPortDimensionInfo(block, 0, &record);
            return;
        }
    }
    int rows = readParam(block, kParamCodedBits);
    if (isPuncturingOn(block)) {
        PunctureCounts counts;
        if (!readKeptPunctureCounts(block, counts)) {
            return;
        }
        rows = static_cast<int>(counts.kept);
    }
    int sizes[2] = {rows, 1};
    DimsInfo_tag record{rows, 2, sizes, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
