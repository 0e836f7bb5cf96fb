// The start build of the stored sequences and the reload of the register.
#pragma once

#include "callbackbridge/types.h"

namespace kasami {

// From the register loaded with "IniState" (u(t) the last cell after t
// steps): vSeq[j] = u(j Dv) for j < N and wSeq[j] = u(j Dw) for j < W, each
// rotated by its R (s + k or s + m, or s when k or m is negative), and
// "shiftRegCopy" and "shiftReg" the register after s steps. The register is
// advanced by whole powers of its transition over GF(2), so the largest
// register builds as fast as the smallest.
void buildKasamiSequences(SysObjAdaptorSFun* block);

// "shiftReg" from "shiftRegCopy", both read positions 0.
void reloadKasami(SysObjAdaptorSFun* block);

}  // namespace kasami
