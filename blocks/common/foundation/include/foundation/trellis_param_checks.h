// The checks of a trellis given by five dialog parameters (k, n, S, the
// output table, the next-state table), in that order, stopping at the first
// failure: k a positive integer up to maxUncodedBits, n one up to
// maxCodedBits, S a positive integer with S x 2^k within the limits
// (checkTrellisTableSize), both tables full, non-negative integers, S rows
// by 2^k columns, outputs below 2^n and next states below S
// (checkTrellisTables). Shared by the trellis decoders whose parameters
// follow this layout.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/trellis_checks.h"

bool checkTrellisParams(SysObjAdaptorSFun* block, const TrellisParamIndices& index, int maxUncodedBits,
                        int maxCodedBits);
