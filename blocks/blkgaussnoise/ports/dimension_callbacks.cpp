// Dimension propagation: input 0 defines the channels; the noise input is
// rows x channels, the variance input one element per channel (modes 1-4)
// or one element or one per channel (mode 5), the output input 0's shape.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/noise_params.h"

using namespace sysobj;

namespace {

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
    if (!bsSetInputPortMatrixDimensions(block, 1, R, C)) return false;
    if (!bsSetOutputPortDimensionInfo(block, 0, dims)) return false;
    if (readNoiseMode(block) != kModeVarianceInput) {
        const int set = D == 1 ? bsSetInputPortVectorDimension(block, 2, C) : bsSetInputPortMatrixDimensions(block, 2, 1, C);
        if (!set) return false;
    }
    return true;
}

// Input 2 against the channel count, once both widths are known.
void checkVarianceInput(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) == -1 || bsGetInputPortWidth(block, 2) == -1) return;
    const int C = countNoiseChannels(block);
    const int W2 = bsGetInputPortWidth(block, 2);
    const int D2 = bsGetInputPortNumDimensions(block, 2);
    const int* d = bsGetInputPortDimensions(block, 2);
    if (d == nullptr) return;
    if (readNoiseMode(block) != kModeVarianceInput) {
        const bool fits = D2 == 1 ? d[0] == C : (d[0] == 1 && d[1] == C);
        if (!fits) raiseError<comm::system::dimPropFailed>(block);
        return;
    }
    const bool fits = W2 == 1 || (W2 == C && !(D2 == 2 && d[0] != 1 && d[1] != 1));
    if (!fits) raiseError<comm::system::varWrongDim>(block);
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
