// The error-rate kernels: one template over the element type (real or a
// real/imaginary pair). Samples compare in their own container type:
// floating point by IEEE equality (a NaN always differs, +0 equals -0),
// integers exactly, complex by both parts.
#pragma once

#include "runtime/user_data.h"

// The kernel for container type id `container` (0 double ... 8 boolean)
// and complexity; null for any other type.
ErrorRateKernel chooseErrorRateKernel(int container, bool complex);
