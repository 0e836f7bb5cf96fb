// Dimension propagation: K message symbols in per N - P codeword symbols
// out, one column only.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "galois/frame_lengths.h"
#include "params/encoder_params.h"

using namespace sysobj;

namespace {

// A port's size reduced to rows and columns; oneDim remembers whether the other port should be set
// as a vector or as a matrix.
struct Shape {
    int64_t rows = 0;
    int64_t cols = 1;
    bool oneDim = true;
};

// Falls back to the total width when no dimension array is given, and treats fewer than two
// dimensions as a single column.
Shape shapeOf(const DimsInfo_tag* dims) {
    Shape s;
    s.rows = dims->dims != nullptr && dims->numDims >= 1 ? dims->dims[0] : dims->width;
    s.oneDim = dims->numDims < 2;
    s.cols = s.oneDim ? 1 : dims->dims[1];
    return s;
}

// Sets the other port to `rows` (vector or column matrix as `like`).
int setOther(SysObjAdaptorSFun* block, bool output, const Shape& like, int64_t rows) {
    // The row count is computed in 64 bits and tested here because the port setters take an int,
    // where a larger value would be cut.
    if (rows > INT32_MAX) {
        raiseError<comm::system::inOutDimTooLarge>(block);
        return 0;
    }
    const int r = static_cast<int>(rows);
    if (output) {
        return like.oneDim ? bsSetOutputPortVectorDimension(block, 0, r)
                           : bsSetOutputPortMatrixDimensions(block, 0, r, static_cast<int>(like.cols));
    }
    return like.oneDim ? bsSetInputPortVectorDimension(block, 0, r)
                       : bsSetInputPortMatrixDimensions(block, 0, r, static_cast<int>(like.cols));
}

// Symbols per codeword sent, N - P; not positive only for settings the
// checks refuse.
int64_t sentLength(SysObjAdaptorSFun* block) { return int64_t{readIntParam0(block)} - numPunctures(block); }

}  // namespace

// Each K input rows make one codeword of N - P output rows. With N = 7, K = 4 and P = 1, 8 rows in
// give 2 messages and 12 rows out. The output is set last, after the column and length checks have
// passed.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    const int64_t K = readIntParam1(block);
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    const Shape s = shapeOf(dims);
    if (s.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const int64_t sent = sentLength(block);
    // The order matters: K < 1 is tested first, so the remainder is never taken by zero.
    if (K < 1 || sent < 1 || s.rows % K != 0) {
        reportLengthNotMultiple(block, PortSide::input, port, s.rows, CodeLength::message, readIntParam0(block), K,
                                numPunctures(block));
        return;
    }
    setOther(block, true, s, sent * (s.rows / K));
}

// The inverse of the input callback: with the same settings, 12 rows out hold 2 codewords of 6 and
// call for 8 rows in.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    const Shape s = shapeOf(dims);
    if (s.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const int64_t K = readIntParam1(block);
    const int64_t sent = sentLength(block);
    // Here sent is the divisor, so it must be known to be at least 1 before the remainder is
    // taken.
    if (K < 1 || sent < 1 || s.rows % sent != 0) {
        reportLengthNotMultiple(block, PortSide::output, port, s.rows, CodeLength::codeword, readIntParam0(block), K,
                                numPunctures(block));
        return;
    }
    setOther(block, false, s, K * (s.rows / sent));
}

// Defaults to a single message as a K by 1 matrix. Going through the input callback applies the
// same checks and sizes the output as well, to N - P by 1.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const int K = readIntParam1(block);
    if (K < 1) return;  // refused by the parameter checks
    int dimsArray[2] = {K, 1};
    DimsInfo_tag dims{};
    dims.width = K;
    dims.numDims = 2;
    dims.dims = dimsArray;
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}
