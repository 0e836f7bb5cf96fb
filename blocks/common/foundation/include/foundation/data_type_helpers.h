// Data-type helpers: integer types of the production hardware, the model's
// data-type override, and the scaled-fixed-point test of an input.
#pragma once

#include "callbackbridge/types.h"

// Word length of the production hardware's integer that holds w bits: the
// host's available word length, else (generic processor) the size the
// hardware description gives, else w itself.
unsigned getTargetIntWordLength(SysObjAdaptorSFun* block, unsigned w);
// Unsigned (signed) integer data type of that word length. With an error
// pending after the lookup: 3 (uint8) from the unsigned form, 0 (double)
// from the signed form.
int getTargetUIntDataTypeId(SysObjAdaptorSFun* block, unsigned w);
int getTargetIntDataTypeId(SysObjAdaptorSFun* block, unsigned w);

// The data type the model's override asks for: 0 under true doubles, 1 under
// true singles (comm::system::dtTrueSinglesNotSupported when singles are not
// allowed), -1 with dspshared::system::scaledDoublesNotSupported under scaled
// doubles, -1 without override.
int getOverrideDataTypeId(SysObjAdaptorSFun* block, bool singlesAllowed);
// dataTypeId itself when it is open (-1) or no override is in force, else
// getOverrideDataTypeId.
int applyDataTypeOverride(SysObjAdaptorSFun* block, int dataTypeId, bool singlesAllowed);

// The input is fixed point and not a built-in integer type.
bool isInputFixptNotInteger(SysObjAdaptorSFun* block, int port);
