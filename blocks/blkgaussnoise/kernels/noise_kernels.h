// The AWGN channel's arithmetic: the standard deviation of every channel
// into "STDDEV", and the output kernels y = x + s n.
#pragma once

#include "callbackbridge/types.h"
#include "kernel_record/record_kernel.h"

// Fill "STDDEV" from the run-time parameters of the mode; a triggered
// sample time in modes 1 and 2 raises trigSampTimesNotSupSnr and writes
// nothing. The pointer is ignored.
void computeStdDevDouble(void* unused, SysObjAdaptorSFun* block);
void computeStdDevSingle(void* unused, SysObjAdaptorSFun* block);

// Output kernels (their two leading arguments are ignored); mode 5 raises
// varInNotRealNonNeg at the first negative variance and writes no further
// channel.
void addNoiseComplexDouble(void*, void*, SysObjAdaptorSFun* block);
void addNoiseComplexSingle(void*, void*, SysObjAdaptorSFun* block);
void addNoiseRealDouble(void*, void*, SysObjAdaptorSFun* block);
void addNoiseRealSingle(void*, void*, SysObjAdaptorSFun* block);
