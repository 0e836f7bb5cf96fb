// The IIR kernel table: c + 2i + 4p + 8a + 16s.
#include "diffeq/iir_fltpt_cache.h"
#include "iir_df1_kernels.h"
#include "iir_df1t_kernels.h"
#include "iir_df2_kernels.h"
#include "iir_df2t_kernels.h"

using namespace diffeq::fltpt;

// Eight members in index order: complex coefficients (third argument) vary fastest, then complex
// input, then precision. Swapping two entries still compiles but makes a kernel cast its buffers
// to the wrong types.
#define IIR_FLTPT_MEMBERS(family, a0IsOne)                                                                    \
    &family<double, false, false, a0IsOne>, &family<double, false, true, a0IsOne>,                            \
        &family<double, true, false, a0IsOne>, &family<double, true, true, a0IsOne>,                          \
        &family<float, false, false, a0IsOne>, &family<float, false, true, a0IsOne>,                          \
        &family<float, true, false, a0IsOne>, &family<float, true, true, a0IsOne>

// Each row adds 8 for a declared a0 of 1, each family 16. Single precision, complex input, real
// coefficients, a0 = 1 and structure 2 give 0 + 2 + 4 + 8 + 32 = 46, which is iirDF2Kernel<float,
// true, false, true>.
const IirFltptKernel kIirFltptKernelTable[kIirFltptKernelCount] = {
    IIR_FLTPT_MEMBERS(iirDF1Kernel, false),  IIR_FLTPT_MEMBERS(iirDF1Kernel, true),
    IIR_FLTPT_MEMBERS(iirDF1TKernel, false), IIR_FLTPT_MEMBERS(iirDF1TKernel, true),
    IIR_FLTPT_MEMBERS(iirDF2Kernel, false),  IIR_FLTPT_MEMBERS(iirDF2Kernel, true),
    IIR_FLTPT_MEMBERS(iirDF2TKernel, false), IIR_FLTPT_MEMBERS(iirDF2TKernel, true),
};
