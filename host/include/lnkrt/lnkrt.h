// The host's run-time kernel library. Every block plug-in links it; the
// kernels that several blocks share at run time (soft-decision bit metrics,
// traceback, parity-check decoding and encoding) are declared here, one
// header each, and built in host/src/lnkrt.
#pragma once

#include "lnkrt/ldpc.h"
#include "lnkrt/llr.h"
