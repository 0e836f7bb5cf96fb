// Port dimensions and frame data. The input is one sample (1x1) or F x C
// with F a multiple of N; the output has F/N rows with one output per
// integration period, else F rows, and the input's columns and frame mode.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/boxcar_params.h"

using namespace sysobj;
using namespace boxcar;

namespace {

// A rows value of -1 means unknown. For a 1-D signal cols is 1, and numDims is kept so that the
// opposite port receives the same kind of shape.
struct Shape {
    int rows;
    int cols;
    int numDims;
};

Shape shapeOf(const DimsInfo_tag* info) {
    Shape s{-1, 1, info->numDims};
    if (info->dims != nullptr && info->numDims >= 1) {
        s.rows = info->dims[0];
        if (info->numDims >= 2) {
            s.cols = info->dims[1];
        }
    }
    return s;
}

// A vector of rows elements or a rows x cols matrix, by the dimension count.
void setShape(SysObjAdaptorSFun* block, bool input, int rows, int cols, int numDims) {
    if (numDims < 2) {
        input ? bsSetInputPortVectorDimension(block, 0, rows) : bsSetOutputPortVectorDimension(block, 0, rows);
    } else {
        input ? bsSetInputPortMatrixDimensions(block, 0, rows, cols)
              : bsSetOutputPortMatrixDimensions(block, 0, rows, cols);
    }
}

}  // namespace

// Accepts the input shape, checks it against N and derives the output shape from it.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    if (refuseMoreThan2D(block, PortSide::input, port, info)) return;
    if (!bsSetInputPortDimensionInfo(block, port, info)) {
        return;
    }
    const Shape s = shapeOf(info);
    const int N = readPeriod(block);
    if (N < 1) {
        return;  // the parameter check reports the period
    }
    int rows = s.rows;
    // A single row is valid only as one unframed sample. A framed row, or one with several
    // columns, is refused.
    if (rows == 1 && (bsGetInputPortFrameData(block, 0) == 1 || s.cols > 1)) {
        raiseError<comm::system::invInputdims>(block);
        return;
    }
    // A one-row input skips the multiple-of-N test because its period spans N separate steps; its
    // output also has one row.
    if (rows > 1) {
        // With N = 4, 12 rows give 3 output rows when there is one output per period and 12
        // otherwise, while 10 rows raise the error.
        if (rows % N != 0) {
            raiseErrorWithValues<comm::system::intPeriodMismatch>(
                block, std::to_string(rows) + " rows, N = " + std::to_string(N));
            return;
        }
        if (isOnePerPeriod(block)) {
            rows /= N;
        }
    }
    // Unknown rows (-1) pass through both tests above and leave the output shape open.
    if (rows >= 1) {
        setShape(block, false, rows, s.cols, s.numDims);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    if (refuseMoreThan2D(block, PortSide::output, port, info)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, info)) {
        return;
    }
    const Shape s = shapeOf(info);
    // Held in 64 bits so that the products below cannot wrap before the range test: 70000 rows
    // with N = 40000 make 2800000000, beyond int32.
    const std::int64_t N = readPeriod(block);
    if (N < 1 || s.rows < 1) {
        return;
    }
    const bool frame = bsGetInputPortFrameData(block, 0) == 1;
    const bool onePerPeriod = isOnePerPeriod(block);
    std::int64_t rows = s.rows;
    if (rows < 2) {
        // With intermediate values the output has as many rows as the input, so a framed or
        // multichannel single row would need an input that the input callback refuses.
        if (!onePerPeriod && (frame || s.cols > 1)) {
            raiseError<comm::system::dumpOffInvOutDims>(block);
            return;
        }
        // One output row can come from one sample or from a block of N rows. Several columns or
        // frame mode point to the block: a 1x3 output with N = 4 needs a 4x3 input. A plain 1x1
        // output keeps a one-sample input.
        if (onePerPeriod && (s.cols > 1 || frame)) {
            rows *= N;
        }
    } else if (onePerPeriod) {
        rows *= N;
    }
    if (rows > std::numeric_limits<std::int32_t>::max()) {
        raiseErrorWithValues<comm::system::intPeriodMismatch>(
            block, std::to_string(s.rows) + " output rows x N = " + std::to_string(N) + " exceeds the int32 range");
        return;
    }
    setShape(block, true, static_cast<int>(rows), s.cols, s.numDims);
}

// Falls back to a 1x1 matrix. Going through the input callback applies the usual checks and sets
// the output shape in the same call.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int dims[2] = {1, 1};
    DimsInfo_tag info{1, 2, dims, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &info);
}

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frame) {
    bsSetInputPortFrameData(block, port, frame);
    // Frame mode flows from input to output unchanged.
    bsSetOutputPortFrameData(block, 0, frame);
}
