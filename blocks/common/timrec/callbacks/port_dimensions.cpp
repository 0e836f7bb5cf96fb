// Frame data and dimensions of the timing-recovery blocks: a one-column
// input of K N samples (frame-based) or one sample (sample-based); both
// outputs carry K symbols (one in the sample form).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "timrec/timrec_params.h"

using namespace sysobj;
using namespace timrec;

namespace {

// A port's size as rows and columns. matrix records whether two dimensions were given, so that the
// other ports get the same form: with 4 samples per symbol, an 8x1 matrix leads to a 2x1 matrix
// and a vector of 8 to a vector of 2.
struct RowsCols {
    int rows;
    int cols;
    bool matrix;
};

// A record without its sizes counts as a vector of its width.
RowsCols rowsCols(const DimsInfo_tag* dims) {
    if (dims->dims == nullptr || dims->numDims < 1) {
        return RowsCols{dims->width, 1, false};
    }
    const bool matrix = dims->numDims >= 2;
    // Only the first two dimensions are read, so callers run refuseMoreThan2D first.
    return RowsCols{dims->dims[0], matrix ? dims->dims[1] : 1, matrix};
}

void setOutputIfOpen(SysObjAdaptorSFun* block, int port, int rows, const RowsCols& shape) {
    // A width of -1 means still open; an output that has its size keeps it.
    if (bsGetOutputPortWidth(block, port) != -1) {
        return;
    }
    if (shape.matrix) {
        bsSetOutputPortMatrixDimensions(block, port, rows, shape.cols);
    } else {
        bsSetOutputPortVectorDimension(block, port, rows);
    }
}

}  // namespace

// Both outputs follow the data input's frame status; the reset input's status stays its own. The
// dimension callback reads this status, so it has to be set by then.
FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    bsSetInputPortFrameData(block, port, frameData);
    if (port == 0) {
        bsSetOutputPortFrameData(block, 0, frameData);
        bsSetOutputPortFrameData(block, 1, frameData);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const RowsCols shape = rowsCols(dims);
    if (shape.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const std::int32_t n = readSamplesPerSymbol(block);
    int outRows = shape.rows;
    // One sample is the sample-based form: outRows stays 1, since there the rates and not the
    // sizes take up the samples per symbol. A frame of a single sample is refused.
    if (dims->width == 1) {
        if (bsGetInputPortFrameData(block, port) == 1) {
            raiseError<comm::system::inLenNotMultSmpsSymb>(block);
            return;
        }
    } else {
        // Testing n < 1 first keeps a zero out of the remainder and of the division below. With n
        // = 4, a length of 12 passes and gives 3 symbols; 10 leaves a remainder of 2 and is
        // refused.
        if (n < 1 || std::fmod(static_cast<double>(shape.rows), static_cast<double>(n)) != 0.0) {
            raiseErrorWithValues<comm::system::inLenNotMultSmpsSymb>(
                block, "input length " + std::to_string(shape.rows) + ", samples per symbol " + std::to_string(n));
            return;
        }
        outRows = shape.rows / n;
    }
    setOutputIfOpen(block, 0, outRows, shape);
    setOutputIfOpen(block, 1, outRows, shape);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const RowsCols shape = rowsCols(dims);
    if (shape.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    // An output of one symbol leaves the input open, because it fits both a single sample and a
    // frame holding one symbol. Only a longer output settles the input's length.
    if (bsGetOutputPortWidth(block, port) > 1 && bsGetInputPortWidth(block, 0) == -1) {
        // Widened before multiplying: 1000000000 symbols of 4 samples make 4000000000, which a
        // 32-bit product could not hold.
        const std::int64_t inRows = static_cast<std::int64_t>(shape.rows) * readSamplesPerSymbol(block);
        if (inRows > std::numeric_limits<std::int32_t>::max()) {
            raiseErrorWithValues<comm::system::frameSizeTooLarge>(
                block, "output length " + std::to_string(shape.rows) + " times samples per symbol");
            return;
        }
        const int rows = static_cast<int>(inRows);
        if (shape.matrix) {
            bsSetInputPortMatrixDimensions(block, 0, rows, shape.cols);
        } else {
            bsSetInputPortVectorDimension(block, 0, rows);
        }
    }
    // 1 - port is the other output, which carries the same number of symbols.
    setOutputIfOpen(block, 1 - port, shape.rows, shape);
}

// Reached with the input still open. Going through the input callback sizes the outputs as well
// and runs its checks, so an input already marked frame-based ends in the error for one-sample
// frames.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    int dimsArray[2] = {1, 1};
    const DimsInfo_tag dims{1, 2, dimsArray, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}
