// Dimension propagation of the OSTBC encoder. A column [N, 1] of symbols
// gives [N/rate, numTx] (rows are time slots, columns antennas); a matrix
// [R, C] encodes each row on its own and gives [R, C/rate, numTx]. Sizes are
// formed in 64 bits and refused when a port width would not fit 32 bits.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "ostbc/ostbc_errors.h"
#include "params/encoder_params.h"

using namespace sysobj;
using ostbc::raiseError;

namespace {

// The options word records what mdlSetInputPortNumberOfDimensions saw last.
constexpr unsigned kColumnInput = 2;
constexpr unsigned kMatrixInput = 3;

// Sizes derived with the rate are computed in double and truncated.
std::int64_t scaleByRate(std::int64_t n, double rate, bool divide) {
    const double v = divide ? static_cast<double>(n) / rate : static_cast<double>(n) * rate;
    return static_cast<std::int64_t>(v);
}

// Sets two or three dimensions on a port whose width is still open; false
// on an error (a width beyond 32 bits, or the host's refusal).
bool setWhenOpen(SysObjAdaptorSFun* block, bool output, const std::int64_t* sizes, int numDims) {
    std::int64_t width = 1;
    int dims[3] = {0, 0, 0};
    for (int i = 0; i < numDims; ++i) {
        width *= sizes[i];
        if (sizes[i] > std::numeric_limits<std::int32_t>::max() || width > std::numeric_limits<std::int32_t>::max()) {
            raiseError<comm::system::inOutDimTooLarge>(block);
            return false;
        }
        dims[i] = static_cast<int>(sizes[i]);
    }
    const DimsInfo_tag info{static_cast<int>(width), numDims, dims, nullptr};
    if (output) {
        return bsGetOutputPortWidth(block, 0) != -1 || bsSetOutputPortDimensionInfo(block, 0, &info) != 0;
    }
    return bsGetInputPortWidth(block, 0) != -1 || bsSetInputPortDimensionInfo(block, 0, &info) != 0;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortNumberOfDimensions(SysObjAdaptorSFun* block, int, const DimsInfo_tag* dims) {
    if (dims == nullptr || dims->numDims != 2 || dims->dims == nullptr) {
        raiseError<dspshared::system::inNotTwoDim>(block);
        return;
    }
    if (dims->dims[1] == 1) {
        bsSetOutputPortNumDimensions(block, 0, 2);
        bsSetOptions(block, kColumnInput);
    } else {
        bsSetOutputPortNumDimensions(block, 0, 3);
        bsSetOptions(block, kMatrixInput);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    const EncoderCode code = readEncoderCode(block);
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const int* in = bsGetInputPortDimensions(block, 0);
    if (bsGetInputPortNumDimensions(block, 0) != 2 || in == nullptr) {
        raiseError<dspshared::system::inNotTwoDim>(block);
        return;
    }
    const std::int64_t f = in[0];
    const std::int64_t g = in[1];
    if (g == 1) {
        if (bsGetOptions(block) == kMatrixInput) {
            raiseError<comm::system::unknownUB>(block);
            return;
        }
        if (f % code.K != 0) {
            raiseError<comm::system::sigInLenNotMult>(block, code.K);
            return;
        }
        const std::int64_t out[2] = {scaleByRate(f, code.rate, true), code.numTx};
        setWhenOpen(block, true, out, 2);
        return;
    }
    if (f == 1) {
        raiseError<comm::system::inputNotColVecOrMat>(block);
        return;
    }
    if (g % code.K != 0) {
        raiseError<comm::system::sigInNumColsNotMult>(block, code.K);
        return;
    }
    const std::int64_t out[3] = {f, scaleByRate(g, code.rate, true), code.numTx};
    setWhenOpen(block, true, out, 3);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    const EncoderCode code = readEncoderCode(block);
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    const int numDims = bsGetOutputPortNumDimensions(block, 0);
    const int* out = bsGetOutputPortDimensions(block, 0);
    if (out == nullptr || (numDims != 2 && numDims != 3)) {
        raiseError<comm::system::outNot2D3D>(block);
        return;
    }
    const std::int64_t g = out[0];
    const std::int64_t h = out[1];
    if (numDims == 2) {
        if (g % code.T != 0) {
            raiseError<comm::system::numOutRowsNotMult>(block, code.T);
            return;
        }
        if (h != code.numTx) {
            raiseError<comm::system::outColsNotNumAnt>(block);
            return;
        }
        const std::int64_t in[2] = {scaleByRate(g, code.rate, false), 1};
        setWhenOpen(block, false, in, 2);
        return;
    }
    if (g == 1) {
        raiseError<comm::system::outDim1NotGT1>(block);
        return;
    }
    if (h % code.T != 0) {
        raiseError<comm::system::outDim2NotMult>(block, code.T);
        return;
    }
    if (out[2] != code.numTx) {
        raiseError<comm::system::outDim3NotNumAnt>(block);
        return;
    }
    const std::int64_t in[2] = {g, scaleByRate(h, code.rate, false)};
    setWhenOpen(block, false, in, 2);
}

// With nothing known, one code block in a column: [K, 1].
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    const EncoderCode code = readEncoderCode(block);
    int dims[2] = {code.K, 1};
    const DimsInfo_tag info{code.K, 2, dims, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &info);
}
