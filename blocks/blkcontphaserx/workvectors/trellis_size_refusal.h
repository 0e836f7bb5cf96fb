// The refusal of a trellis table beyond kMaxCpmTrellisEntries
// (comm:system:trellisMemoryTooLarge): the text names the table and the
// parameters its entries follow from, the values beside it show those
// parameters, the entries and the bound.
#pragma once

#include "callbackbridge/types.h"
#include "workvectors/work_vector_layout.h"

// Raises the refusal for the table that w names (w.fault is trellisMemory).
void refuseTrellisSize(SysObjAdaptorSFun* block, const CpmWorkWidths& w);
