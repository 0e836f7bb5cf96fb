// The FIR kernel table: index c + 2i + 4p + 8s.
#include "diffeq/fir_fltpt_cache.h"
#include "fir_kernel_templates.h"

using namespace diffeq::fltpt;

// Coefficient complexity changes fastest, then input complexity, then precision, matching the
// weights 1, 2 and 4 of the index.
#define FIR_FLTPT_MEMBERS(family)                                                                          \
    &family<double, false, false>, &family<double, false, true>, &family<double, true, false>,             \
        &family<double, true, true>, &family<float, false, false>, &family<float, false, true>,            \
        &family<float, true, false>, &family<float, true, true>

// The families must stay in structure order: single complex input with real coefficients in
// transposed form is 2 + 4 + 8 = 14.
const FirFltptKernel kFirFltptKernelTable[kFirFltptKernelCount] = {
    FIR_FLTPT_MEMBERS(firDFKernel),
    FIR_FLTPT_MEMBERS(firTDFKernel),
    FIR_FLTPT_MEMBERS(firLatticeKernel),
};
