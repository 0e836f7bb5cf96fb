// Dimensions: each input takes what is proposed for it (one column at most,
// two dimensions at most); inputs 0 and 1 share one dimensions mode; open
// inputs default to 1 x 1. The output is fixed in mdlInitializeSizes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/error_rate_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    DimsProposal proposal;
    if (readDimsProposal(dims, proposal) && proposal.numDims >= 2 && proposal.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun*, int, const DimsInfo_tag*) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const int ports = readComputationMode(block) == kModePortSelection ? 3 : 2;
    for (int port = 0; port < ports; ++port) {
        if (bsGetInputPortWidth(block, port) != -1) continue;
        if (!setInputPortDims(block, port, 2, 1, 1)) return;
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int, DimensionsMode_T mode) {
    bsSetInputPortDimensionsMode(block, 0, mode);
    bsSetInputPortDimensionsMode(block, 1, mode);
}
