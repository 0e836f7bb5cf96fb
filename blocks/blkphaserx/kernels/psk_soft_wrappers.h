// The soft decisions of the floating-point M-PSK demodulator: one lnkrt
// kernel call per frame, bound to the state record by one of eight wrappers.
#pragma once

#include <array>

#include "kernels/PskDemodRecord.h"

// Row 4 * (variance from the dialog) + 2 * (approximate) + (single output):
// llr_d, llr_r, psk_opt_approx_llr_d, psk_opt_approx_llr_r, first with a
// port variance (tested greater than 0 in the kernel's precision, else
// commInvalidVarFromPortRuntimeError is thrown before the kernel runs),
// then with the dialog's.
inline constexpr int kSoftWrapperRows = 8;
extern const std::array<PskKernel, kSoftWrapperRows> softDecisionWrapperTable;

// One frame: the chosen wrapper, once.
void runSoftDecisionStep(PskDemodRecord* r);
