#include "foundation/port_helpers.h"

#include "callbackbridge/bs.h"
#include "messages/comm_system.h"
#include "velshared/errors.h"

int setInputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols) {
    if (numDims == 1) {
        return sysobj::bsSetInputPortVectorDimension(block, port, rows);
    }
    return sysobj::bsSetInputPortMatrixDimensions(block, port, rows, cols);
}

int setOutputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols) {
    if (numDims == 1) {
        return sysobj::bsSetOutputPortVectorDimension(block, port, rows);
    }
    return sysobj::bsSetOutputPortMatrixDimensions(block, port, rows, cols);
}

bool isInputPortVarSize(SysObjAdaptorSFun* block, int port) {
    return sysobj::bsGetInputPortDimensionsMode(block, port) == VARIABLE_DIMS_MODE;
}

bool isOutputPortVarSize(SysObjAdaptorSFun* block, int port) {
    return sysobj::bsGetOutputPortDimensionsMode(block, port) == VARIABLE_DIMS_MODE;
}

bool readDimsProposal(const DimsInfo_tag* dims, DimsProposal& proposal) {
    if (dims == nullptr || dims->numDims < 1 || dims->dims == nullptr) {
        return false;
    }
    proposal.numDims = dims->numDims;
    proposal.rows = dims->dims[0];
    proposal.cols = dims->numDims >= 2 ? dims->dims[1] : 1;
    proposal.width = dims->width;
    return true;
}

bool refuseMoreThan2D(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, PortSide side, int port) {
    if (dims == nullptr || dims->numDims <= 2) {
        return false;
    }
    VELSimCommon::dspError(block, comm::system::portDimsMoreThan2D(side == PortSide::input ? "input" : "output",
                                                                   static_cast<std::int64_t>(port) + 1));
    return true;
}
