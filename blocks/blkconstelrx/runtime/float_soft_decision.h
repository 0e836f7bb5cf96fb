// The log-likelihood-ratio wrappers of the general QAM demodulator: one lnkrt
// kernel call over the whole frame, after testing a variance read from input
// port 1 (only a value greater than 0 passes).
#pragma once

#include "runtime/GQAMDemodUserData.h"

// kernelFcn once.
void stepSoftDecision(GQAMDemodUserData* r);

// Entry 18 + 4 (variance from the dialog) + 2 (approximate) + (single) of
// gqamKernelTable.
GQAMKernelFcn llrWrapper(bool dialogVariance, bool approximate, bool single);
