// Dimension propagation: input 0 defines the channels; the noise input is
// rows x channels, the variance input one element per channel (modes 1-4)
// or one element or one per channel (mode 5), the output input 0's shape.
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "params/noise_params.h"

using namespace sysobj;

namespace {

std::vector<int> inputDims(SysObjAdaptorSFun* block, int port) {
    const int* d = bsGetInputPortDimensions(block, port);
    const int n = bsGetInputPortNumDimensions(block, port);
    if (d == nullptr || n < 1 || bsGetInputPortWidth(block, port) == -1) return {};
    return std::vector<int>(d, d + n);
}

bool isVectorShape(const std::vector<int>& d) {
    return d.size() == 1 || (d.size() == 2 && (d[0] == 1 || d[1] == 1));
}

// The same signal to the host: equal dimensions, or a one-dimensional vector
// and a row or column of its width.
bool sameSignalShape(const std::vector<int>& a, const std::vector<int>& b) {
    if (a == b) return true;
    long long wa = 1, wb = 1;
    for (int v : a) wa *= v;
    for (int v : b) wb *= v;
    return wa == wb && (a.size() == 1 || b.size() == 1) && isVectorShape(a) && isVectorShape(b);
}

// Gives input `port` the shape that input 0 implies, unless its own driver
// decided it first (the host proposes the inputs in no fixed order): a shape
// the same to the host is kept; another is left to the setter, which refuses
// it.
bool shapeFromSignal(SysObjAdaptorSFun* block, int port, const std::vector<int>& shape) {
    if (sameSignalShape(inputDims(block, port), shape)) return true;
    return shape.size() == 1 ? bsSetInputPortVectorDimension(block, port, shape[0])
                             : bsSetInputPortMatrixDimensions(block, port, shape[0], shape[1]);
}

// The variance input of modes 1-4: one element per channel, a vector of C
// when input 0 is one-dimensional, else a 1 x C row.
std::vector<int> varianceShape(int numDimsOfSignal, int channels) {
    return numDimsOfSignal == 1 ? std::vector<int>{channels} : std::vector<int>{1, channels};
}

bool setsInputZero(SysObjAdaptorSFun* block, const DimsInfo_tag* dims) {
    const int W = bsGetInputPortWidth(block, 0);
    const int D = bsGetInputPortNumDimensions(block, 0);
    const int K = D >= 2 && dims->numDims >= 2 ? dims->dims[1] : 1;
    if (W <= 0 || K <= 0) {
        raiseError<comm::system::sigInputDimZero>(block);
        return false;
    }
    const bool columns = isColumnChannelInput(block, 0);
    const int C = columns ? K : W;
    const int R = W / C;
    if (!columns && D == 2 && dims->dims[0] != 1 && dims->dims[1] != 1) {
        raiseError<comm::system::sampBasedInputsMatrix>(block);
        return false;
    }
    if (!shapeFromSignal(block, 1, {R, C})) return false;
    if (!bsSetOutputPortDimensionInfo(block, 0, dims)) return false;
    // A variance input decided already is judged by checkVarianceInput.
    if (readNoiseMode(block) != kModeVarianceInput && bsGetInputPortWidth(block, 2) == -1) {
        if (!shapeFromSignal(block, 2, varianceShape(D, C))) return false;
    }
    return true;
}

// Input 2 against the channel count, once both widths are known, whichever
// was decided first.
void checkVarianceInput(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) == -1 || bsGetInputPortWidth(block, 2) == -1) return;
    const int C = countNoiseChannels(block);
    const std::vector<int> d = inputDims(block, 2);
    if (d.empty()) return;
    const int W2 = bsGetInputPortWidth(block, 2);
    const std::string values = "input 0 is " + inputDimsText(block, 0) + " (" + std::to_string(C) +
                               (C == 1 ? " channel" : " channels") + "), input 2 is " + inputDimsText(block, 2);
    if (readNoiseMode(block) != kModeVarianceInput) {
        // The shape setsInputZero gives, or one the host takes for it.
        if (!sameSignalShape(d, varianceShape(bsGetInputPortNumDimensions(block, 0), C))) {
            raiseErrorWithValues<comm::system::dimPropFailed>(block, values);
        }
        return;
    }
    const bool fits = W2 == 1 || (W2 == C && !(d.size() == 2 && d[0] != 1 && d[1] != 1));
    if (!fits) raiseErrorWithValues<comm::system::varWrongDim>(block, values, std::string("Input 2 (the variance)"), C, W2);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    if (port == 0 && !setsInputZero(block, dims)) return;
    checkVarianceInput(block);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    mdlSetInputPortDimensionInfo(block, 0, dims);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int sizes[2] = {1, 1};
    const DimsInfo_tag one{1, 2, sizes, nullptr};
    if (bsGetOutputPortWidth(block, 0) == -1) {
        mdlSetInputPortDimensionInfo(block, 0, &one);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    if (bsGetInputPortWidth(block, 2) == -1) mdlSetInputPortDimensionInfo(block, 2, &one);
}
