// Ports: one column of N elements in and out (one or two dimensions), N the
// table's length; both ports of one data type (and, through the shared
// callbacks, one complexity).
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/perm_params.h"
#include "velshared/params.h"

using namespace sysobj;
using namespace perm;

namespace {

// The table's element count; -1 with an error pending when it cannot be read.
int tableLength(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam elements(block, VELSimCommon::ProductPrefix::comm, kParamElements,
                                          dspshared::systemmessagefragment::mapBlkElements());
    return errorPending(block) ? -1 : elements.getNumberOfElements();
}

// False (with the error raised) when the proposal does not fit the table.
bool fitsTable(SysObjAdaptorSFun* block, const DimsInfo_tag* info) {
    if (info->numDims >= 2 && info->dims != nullptr && info->dims[1] > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    const int n = tableLength(block);
    if (n < 0) {
        return false;
    }
    const int rows = info->dims != nullptr && info->numDims >= 1 ? info->dims[0] : info->width;
    if (rows != n) {
        raiseErrorWithValues<comm::system::numElementsMismatch>(
            block, std::to_string(rows) + " rows, " + std::to_string(n) + " elements");
        return false;
    }
    return true;
}

void setBoth(SysObjAdaptorSFun* block, const DimsInfo_tag* info) {
    if (bsSetInputPortDimensionInfo(block, 0, info)) {
        bsSetOutputPortDimensionInfo(block, 0, info);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    if (!refuseMoreThan2D(block, PortSide::input, port, info) && fitsTable(block, info)) {
        setBoth(block, info);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    if (!refuseMoreThan2D(block, PortSide::output, port, info) && fitsTable(block, info)) {
        setBoth(block, info);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const int n = tableLength(block);
    if (n < 0) {
        return;
    }
    if (bsSetInputPortMatrixDimensions(block, 0, n, 1)) {
        bsSetOutputPortMatrixDimensions(block, 0, n, 1);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    bsSetInputPortDataType(block, port, dataType);
    bsSetOutputPortDataType(block, 0, dataType);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    bsSetOutputPortDataType(block, port, dataType);
    bsSetInputPortDataType(block, 0, dataType);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    bsSetInputPortDataType(block, 0, 0);
    bsSetOutputPortDataType(block, 0, 0);
}
