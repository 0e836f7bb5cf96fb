// Whether "DegList" and "RowIndicesList" describe an M x N parity-check
// matrix with E edges in G column groups: the kernel and the generated code
// index every work vector by them.
#pragma once

#include "callbackbridge/types.h"

// Requires N, M, E and G within int32 (comm::system::frameSizeTooLarge),
// then 2G "DegList" elements whose counts sum to N and whose count x degree
// products sum to E, E row indices each below M, and K = N - M of at least 1
// when output 0 carries the first K values (comm::system::parityCheckInvalid).
// The elements are integers of at least 1 (counts, degrees) and 0 (rows)
// within int32, as the field checks have ensured.
bool parityDescriptionFits(SysObjAdaptorSFun* block);
