// The all-pole kernel table: c + 2i + 4p + 8a + 16f, the lattice at
// 32 + c + 2i + 4p.
#include "allpole_kernels.h"
#include "diffeq/allpole_fltpt_cache.h"

using namespace diffeq::fltpt;

// The eight members of a group: double then single, real then complex
// input, real then complex coefficients; `variant` closes the argument list
// (", false" or ", true" for the a0 variant, nothing for the lattice).
#define ALLPOLE_FLTPT_MEMBERS(family, variant)                                                                \
    &family<double, false, false variant>, &family<double, false, true variant>,                              \
        &family<double, true, false variant>, &family<double, true, true variant>,                            \
        &family<float, false, false variant>, &family<float, false, true variant>,                            \
        &family<float, true, false variant>, &family<float, true, true variant>
#define A0_NOT_ONE , false
#define A0_IS_ONE , true
#define NO_VARIANT

const AllPoleFltptKernel kAllPoleFltptKernelTable[kAllPoleFltptKernelCount] = {
    ALLPOLE_FLTPT_MEMBERS(allPoleDFKernel, A0_NOT_ONE),  ALLPOLE_FLTPT_MEMBERS(allPoleDFKernel, A0_IS_ONE),
    ALLPOLE_FLTPT_MEMBERS(allPoleTDFKernel, A0_NOT_ONE), ALLPOLE_FLTPT_MEMBERS(allPoleTDFKernel, A0_IS_ONE),
    ALLPOLE_FLTPT_MEMBERS(allPoleLatticeKernel, NO_VARIANT),
};
