// Start-up of the M-PSK demodulator: kernel choice and the state record.
#pragma once

#include "callbackbridge/types.h"
#include "kernels/PskDemodRecord.h"

// Current output size of a variable-size input: k (bits) or 1 elements per
// input sample; the columns of a 2-D input.
void setPskOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);

// Symbol kernel row offset: 0 with derotation; for M = 4 phaseOctant + 1;
// else 2, 4, 6, 8 for phi = 0, pi/2, pi, 3pi/2; + 1 for a single input.
int getSymbolKernelOffset(SysObjAdaptorSFun* block, int M);
// Writer index of the output form, mapping and output container type.
int getOutputWriterIndex(SysObjAdaptorSFun* block);
// Kernels and run-time-parameter pointers of the hard decisions.
void configureHardDecisionRecord(SysObjAdaptorSFun* block, PskDemodRecord* record);
// The chosen soft-decision wrapper and the run-time-parameter pointers of
// the soft decisions.
void configureSoftDecisionRecord(SysObjAdaptorSFun* block, PskDemodRecord* record);
// Builds the floating-point cache and stores it as the user data.
void startFltptDemod(SysObjAdaptorSFun* block);
