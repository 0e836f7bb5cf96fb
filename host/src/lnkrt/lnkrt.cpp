// Run-time kernels shared by the blocks; see lnkrt/lnkrt.h.
#include "lnkrt/lnkrt.h"
