// The a0 variant of the IIR and all-pole filters, decided once at start.
#pragma once

#include "callbackbridge/types.h"
#include "diffeq/fltpt_setup.h"

namespace diffeq {

// Dialog coefficients: the first element of the denominator (parameter 6)
// is exactly 1.0, and its imaginary part is 0.0 when complex. Port coefficients:
// parameter 4 is exactly 1.0. False, with an error pending, when the
// denominator parameter cannot be read or is empty
// (dsp::system::emptyFilterCoeffs); *a0IsOne is then left alone.
bool readA0IsOne(SysObjAdaptorSFun* block, const FltptSetup& setup, bool* a0IsOne);

// Tuning a filter whose kernel was chosen for a0 = 1: the tuned denominator
// (parameter 6) must keep a first element of exactly 1, since that kernel
// never divides by it. False, with dsp::system::a0TunedFromOne (or the
// parameter's own error) pending, otherwise.
bool tunedA0StaysOne(SysObjAdaptorSFun* block);

}  // namespace diffeq
