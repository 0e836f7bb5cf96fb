// The derotation phase of the modulation blocks as two run-time parameters.
#pragma once

#include "callbackbridge/types.h"

// Run-time parameter index named name: one real value, converted from double
// to dataTypeId.
void createScalarRtp(SysObjAdaptorSFun* block, double value, int index, const char* name, int dataTypeId);

// "cosInitPhase" at cosRtpIndex and then (unless an error is pending)
// "sinInitPhase" at sinRtpIndex: the snapped cosine and sine of phase
// (getSnappedCosSin), 1x1 real, converted from double to dataTypeId.
void createInitPhaseRtps(SysObjAdaptorSFun* block, double phase, int cosRtpIndex, int sinRtpIndex, int dataTypeId);
