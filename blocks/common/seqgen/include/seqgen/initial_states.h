// The initial states of a sequence generator's register: one value for
// every cell, or one per cell.
#pragma once

#include "callbackbridge/types.h"

namespace seqgen {

// Dialog parameter `statesIndex` holds 1 or `cells` elements; otherwise
// false, with comm::system::initStatesGenPolyMismatch naming it, and its
// element count beside the polynomial's (parameter `polynomialIndex`) and
// the register's cells: "parameter 1 has 5 elements, parameter 0 has 7
// elements (a register of 6 cells)".
bool initialStatesCountFits(SysObjAdaptorSFun* block, int statesIndex, int polynomialIndex, int cells);

}  // namespace seqgen
