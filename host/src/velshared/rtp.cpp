// Run-time parameters from computed data, and their accessors.
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "velshared/rtp.h"

namespace VELSimCommon {

// Creates and refreshes a block's run-time parameters from computed data and reads them back by
// index. Creation passes data, shape and both types to the host in one call. The update and the
// accessors look up the parameter's record first, so creation has to come before them. Without a
// record the update does nothing and the accessors return null, 0, -1 or false.
void ConvertDTypeAndCreateRTP(SysObjAdaptorSFun* block, const void* data, int numDims, const int* dims, int srcTypeId,
                              int srcCplx, int rtpIdx, const char* name, int dstTypeId, int dstCplx, int,
                              int numDlg, const int* dlgIdx) {
    sysobj::bsCreateRunTimeParamFromData(block, data, numDims, dims, srcTypeId, srcCplx, 1, numDlg, dlgIdx, rtpIdx,
                                         name, dstTypeId, dstCplx);
}

void ConvertDTypeAndUpdateRTP(SysObjAdaptorSFun* block, int rtpIdx, const void* data, int srcTypeId, int srcCplx) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtpIdx);
    if (!info) return;
    // The count comes from the record, not from the caller, so data must hold at least that many
    // elements of type srcTypeId.
    sysobj::host::updateRunTimeParamFromData(block, rtpIdx, data, info->numElements, srcTypeId, srcCplx);
}

void* GetRTPDataPtr(SysObjAdaptorSFun* block, int rtpIdx) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtpIdx);
    return info ? info->data : nullptr;
}

int GetRTPNumElements(SysObjAdaptorSFun* block, int rtpIdx) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtpIdx);
    return info ? info->numElements : 0;
}

int GetRTPDTypeId(SysObjAdaptorSFun* block, int rtpIdx) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtpIdx);
    // -1 is no valid type id, so a missing parameter cannot be mistaken for double, which is 0.
    return info ? info->dataTypeId : -1;
}

bool GetRTPIsComplex(SysObjAdaptorSFun* block, int rtpIdx) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtpIdx);
    return info && info->complexSignal == 1;
}

}  // namespace VELSimCommon
