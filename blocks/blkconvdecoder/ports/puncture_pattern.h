// The puncture pattern as the size computations need it.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "ports/frame_relation.h"

// Reads the period L (element count of the puncture vector) and the kept
// positions P (the sum of its elements). Returns false, with the host's
// error pending, when the parameter cannot be read.
bool readPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts);

// Like readPunctureCounts, and also raises comm::system::puncVecAllZeros and
// returns false when no position is kept: every caller divides by P.
bool readKeptPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts);

// Raises the message that belongs to a failed size relation, with the values
// involved. `length` is the size the relation was given: the input length
// (coded to decoded) or the output length (decoded to coded).
void raiseFrameFault(SysObjAdaptorSFun* block, FrameFault fault, std::int64_t length, const PunctureCounts* punct,
                     int k, int n);
