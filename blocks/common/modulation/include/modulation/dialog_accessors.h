// Dialog accessors shared by the modulation blocks that keep the output form
// at index 1 and the symbol mapping at index 2.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

// Element 0 of dialog parameter index, read through a view (product prefix 2)
// naming the field by fragment, truncated with the one saturating conversion
// (NaN gives 0). The view's error, if any, stays pending for the caller.
int readTruncatedParam(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment);

// Simulation mode 1 (values may be empty) and dialog parameter index empty:
// the checks skip it and the readers assume a default.
bool isParamEmptyInSimMode1(SysObjAdaptorSFun* block, int index);

// Dialog parameter index as M (fragment mapBlkM), truncated.
int readMParam(SysObjAdaptorSFun* block, int index);
// Dialog parameter index as a phase in radians (fragment mapBlkPhaseOffset).
double readPhaseOffsetParam(SysObjAdaptorSFun* block, int index);

// Parameter 1: 1 bits, 2 integers.
int getOutputTypeParam(SysObjAdaptorSFun* block);
// Parameter 2: 1 binary, 2 Gray, 3 user-defined.
int getMappingParam(SysObjAdaptorSFun* block);
// Parameter 2 is 1 (binary mapping).
bool isMappingFirstChoice(SysObjAdaptorSFun* block);
// Parameter 2 is 2 (Gray mapping).
bool isMappingSecondChoice(SysObjAdaptorSFun* block);
