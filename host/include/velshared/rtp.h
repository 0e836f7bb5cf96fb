// Run-time parameters created from computed data, and their accessors.
#pragma once

#include "callbackbridge/types.h"

namespace VELSimCommon {

// Copies and converts data (numDims dims, srcTypeId, srcCplx interleaved)
// into run-time parameter rtpIdx of dstTypeId; dstCplx -1 keeps the source's
// complexity. (linked, numDlg, dlgIdx) name the dialog parameters it derives
// from and are recorded only. The caller keeps ownership of data.
void ConvertDTypeAndCreateRTP(SysObjAdaptorSFun* block, const void* data, int numDims, const int* dims, int srcTypeId,
                              int srcCplx, int rtpIdx, const char* name, int dstTypeId, int dstCplx, int linked,
                              int numDlg, const int* dlgIdx);
// Rewrites run-time parameter rtpIdx from as many new values as it holds,
// converted to its type; the buffer is kept.
void ConvertDTypeAndUpdateRTP(SysObjAdaptorSFun* block, int rtpIdx, const void* data, int srcTypeId, int srcCplx);

void* GetRTPDataPtr(SysObjAdaptorSFun* block, int rtpIdx);   // null when unregistered
int GetRTPNumElements(SysObjAdaptorSFun* block, int rtpIdx);  // a complex element counts 1
int GetRTPDTypeId(SysObjAdaptorSFun* block, int rtpIdx);      // -1 when unregistered
bool GetRTPIsComplex(SysObjAdaptorSFun* block, int rtpIdx);

}  // namespace VELSimCommon
