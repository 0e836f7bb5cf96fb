// Dimension propagation: N = C segments of K + r bits in, N - C*r message
// bits and C flags out; one column at most. Sizes are derived in 64 bits
// and checked before they are narrowed.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/crc_params.h"
#include "ports/port_callbacks.h"

using namespace sysobj;

namespace {

// A one-dimensional proposal never counts as multichannel, whatever its cols value. A 1-by-8 row
// does, since its 8 columns exceed one.
bool multichannel(const DimsProposal& p) { return p.numDims >= 2 && p.cols > 1; }

// Guards the casts to int below: a negative value or one above INT32_MAX raises the error, and
// callers stop on false before they narrow anything.
bool fitsInt32(SysObjAdaptorSFun* block, std::int64_t v) {
    if (v < 0 || v > INT32_MAX) {
        raiseError<comm::system::frameSizeTooLarge>(block);
        return false;
    }
    return true;
}

// Output 1: C flags, shaped as the proposal (a vector, or C-by-c).
int setFlags(SysObjAdaptorSFun* block, const DimsProposal& p, std::int64_t C) {
    if (!fitsInt32(block, C)) return 0;
    return setOutputPortDims(block, 1, p.numDims, static_cast<int>(C), static_cast<int>(p.cols));
}

}  // namespace

// Forward propagation: the input fixes both outputs. With C = 2 and r = 3, a 16-by-1 input splits
// into segments of 8, so output 0 becomes 16 - 2*3 = 10 rows and output 1 gets 2 flags.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    DimsProposal p;
    if (!readDimsProposal(dims, p)) return;
    if (multichannel(p)) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    std::int64_t messageLength = 0;
    if (!segmentInput(block, p.rows, messageLength)) return;
    // Output 1 is sized only once output 0 has accepted its dimensions, so a refusal there ends
    // the propagation.
    if (!setOutputPortDims(block, 0, p.numDims, static_cast<int>(messageLength), static_cast<int>(p.cols))) return;
    setFlags(block, p, readChecksumsPerFrame(block));
}

// Backward propagation, the inverse of the input rule: 10 message rows on output 0 with C = 2 and
// r = 3 give an input of 10 + 2*3 = 16 rows and 2 flags on output 1.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    DimsProposal p;
    if (!readDimsProposal(dims, p)) return;
    if (multichannel(p)) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const std::int64_t C = readChecksumsPerFrame(block);
    // The flag count says nothing about the message length, so a proposal on output 1 is only
    // compared with C and neither the input nor output 0 is derived from it.
    if (port == 1) {
        if (p.rows != C) raiseError<comm::system::out2LenNotEquChkSum>(block);
        return;
    }
    if (port != 0) return;
    // C is tested first, so the remainder is not evaluated with a zero divisor.
    if (C < 1 || p.rows % C != 0) {
        raiseError<comm::system::out1LenNotMultChkSum>(block);
        return;
    }
    // C must be bounded before the product on the next line; that bound is what keeps C*r well
    // inside 64 bits.
    if (!fitsInt32(block, C)) return;
    const std::int64_t inLength = p.rows + C * readCrcLength(block);  // C < 2^31, r <= 32
    if (!fitsInt32(block, inLength)) return;
    if (!setInputPortDims(block, 0, p.numDims, static_cast<int>(inLength), static_cast<int>(p.cols))) return;
    setFlags(block, p, C);
}

// Feeds a 1-by-1 proposal for output 0 through the backward rule, which derives the other ports.
// With C = 1 and r = 3 the input becomes 4-by-1 and output 1 a single flag.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int sizes[2] = {1, 1};
    const DimsInfo_tag one{1, 2, sizes, nullptr};
    mdlSetOutputPortDimensionInfo(block, 0, &one);
}

// A two-dimensional input gives a two-dimensional output 0 and C-by-1 flags.
FOUNDATION_CALLBACK void mdlSetInputPortNumberOfDimensions(SysObjAdaptorSFun* block, int port,
                                                           const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    // A missing or one-dimensional description sets nothing on the outputs.
    if (dims == nullptr || dims->numDims < 2) return;
    const std::int64_t C = readChecksumsPerFrame(block);
    if (!fitsInt32(block, C)) return;
    if (!bsSetOutputPortNumDimensions(block, 0, 2)) return;
    bsSetOutputPortMatrixDimensions(block, 1, static_cast<int>(C), 1);
}

// Applies the frame relation to the current sizes of a variable-size input. For a 16-by-1 input
// with C = 2 and r = 3, the width 16 gives 10 message bits, so 6 checksum bits are taken from the
// 16 rows.
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T*) {
    const std::int64_t width = bsGetCurrentInputPortWidth(block, 0);
    std::int64_t messageLength = 0;
    if (!segmentInput(block, width, messageLength)) return;
    const std::int64_t checksumBits = width - messageLength;  // C*r
    const std::int64_t rows = bsGetCurrentInputPortDimensions(block, 0, 0);
    bsSetCurrentOutputPortDimensions(block, 0, 0, static_cast<int>(rows - checksumBits));
    // The second dimension exists only on a two-dimensional input; it is copied unchanged because
    // checksum bits are removed along the rows alone.
    if (bsGetInputPortNumDimensions(block, 0) >= 2) {
        bsSetCurrentOutputPortDimensions(block, 0, 1, bsGetCurrentInputPortDimensions(block, 0, 1));
    }
}
