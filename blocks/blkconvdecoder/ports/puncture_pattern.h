// The puncture pattern as the size computations need it.
#pragma once

#include "callbackbridge/types.h"
#include "ports/frame_relation.h"

// Reads the period L (element count of the puncture vector) and the kept
// positions P (the sum of its elements). Returns false, with the host's
// error pending, when the parameter cannot be read.
bool readPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts);

// Like readPunctureCounts, and also raises comm::system::puncVecAllZeros and
// returns false when no position is kept: every caller divides by P.
bool readKeptPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts);

// Raises the message that belongs to a failed size relation.
void raiseFrameFault(SysObjAdaptorSFun* block, FrameFault fault, const PunctureCounts* punct, int k, int n);
