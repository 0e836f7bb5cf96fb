// Dimension propagation. A frame of C codewords is C(N - P) received symbols
// (and as many erasure flags), C K message symbols and C counts; only
// single-column signals of one or two dimensions are accepted. Sizes are
// formed in 64 bits and checked before they are narrowed.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "galois/frame_lengths.h"
#include "params/decoder_params.h"

namespace {

using namespace sysobj;

constexpr int64_t kMaxWidth = std::numeric_limits<int32_t>::max();

struct Proposal {
    int numDims = 0;
    int64_t rows = 0;
    int64_t cols = 1;
};

// False for an open record (nothing to derive yet).
bool readProposal(const DimsInfo_tag* dims, Proposal& p) {
    if (dims == nullptr || dims->numDims < 1 || dims->dims == nullptr) return false;
    p.numDims = dims->numDims;
    p.rows = dims->dims[0];
    p.cols = dims->numDims >= 2 ? dims->dims[1] : 1;
    return p.rows >= 0;
}

// A single column and a code that divides (N - P > 0 and K > 0 after the
// parameter checks; tested again here, so no division is ever by zero).
bool singleColumn(SysObjAdaptorSFun* block, const Proposal& p) {
    if (p.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    return true;
}

int setDims(SysObjAdaptorSFun* block, bool output, int port, const Proposal& p, int64_t rows) {
    const int r = static_cast<int>(rows);
    const int c = static_cast<int>(p.cols);
    return output ? setOutputPortDims(block, port, p.numDims, r, c) : setInputPortDims(block, port, p.numDims, r, c);
}

// Outputs and inputs of a frame of `words` codewords (outputs other than
// `except`, which already holds its proposal).
void setFrame(SysObjAdaptorSFun* block, const Proposal& p, int64_t words, int exceptOutput) {
    const int64_t received = receivedLength(block);
    const int64_t k = readParam(block, kParamMessageLength);
    if (words * received > kMaxWidth || words * k > kMaxWidth) {
        raiseError<comm::system::inOutDimTooLarge>(block);
        return;
    }
    if (exceptOutput != 0 && !setDims(block, true, 0, p, words * k)) return;
    if (exceptOutput != 1 && hasErrorCountOutput(block) && !setDims(block, true, 1, p, words)) return;
    for (int i = 0; i < bsGetNumInputPorts(block); ++i) {
        if (!setDims(block, false, i, p, words * received)) return;
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    Proposal p;
    if (!readProposal(dims, p) || !singleColumn(block, p)) return;
    const int64_t received = receivedLength(block);
    if (received < 1 || p.rows % received != 0) {
        reportLengthNotMultiple(block, PortSide::input, port, p.rows, CodeLength::codeword,
                                readParam(block, kParamCodewordLength), readParam(block, kParamMessageLength),
                                numPunctures(block));
        return;
    }
    const int64_t words = p.rows / received;
    const int64_t k = readParam(block, kParamMessageLength);
    if (words * k > kMaxWidth) {
        raiseError<comm::system::inOutDimTooLarge>(block);
        return;
    }
    if (!setDims(block, true, 0, p, words * k)) return;
    if (hasErrorCountOutput(block) && !setDims(block, true, 1, p, words)) return;
    if (port == 0 && hasErasureInput(block)) {
        bsSetInputPortDimensionInfo(block, 1, dims);
    } else if (port == 1) {
        bsSetInputPortDimensionInfo(block, 0, dims);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    Proposal p;
    if (!readProposal(dims, p) || !singleColumn(block, p)) return;
    if (port == 0) {
        const int64_t k = readParam(block, kParamMessageLength);
        if (k < 1 || p.rows % k != 0) {
            reportLengthNotMultiple(block, PortSide::output, 0, p.rows, CodeLength::message,
                                    readParam(block, kParamCodewordLength), k, numPunctures(block));
            return;
        }
        setFrame(block, p, p.rows / k, 0);
    } else {
        setFrame(block, p, p.rows, 1);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // One codeword as received: N - P samples (N would not divide for a
    // punctured code).
    const int64_t received = receivedLength(block);
    if (received < 1 || received > kMaxWidth) return;
    const int dims[2] = {static_cast<int>(received), 1};
    DimsInfo_tag info{};
    info.width = dims[0];
    info.numDims = 2;
    info.dims = const_cast<int*>(dims);
    mdlSetInputPortDimensionInfo(block, 0, &info);
}
