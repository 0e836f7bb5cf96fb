// The user data of blocks whose step is one output function chosen at start
// (the CPM demodulator, the timing-recovery blocks): a zero-filled record
// from bnCalloc whose first field is that function. The generic mdlOutputs
// (interface target corvan::cpm_output_fcn_outputs) calls it once per step.
#pragma once

#include "callbackbridge/types.h"

// Three leading arguments that carry nothing (mdlOutputs passes null for
// each; no output function reads them), then the block and the task id.
using OutputStepFcn = void (*)(void*, void*, void*, SysObjAdaptorSFun* block, int tid);

// The first field every such record starts with.
struct OutputFcnRecordHead {
    OutputStepFcn outputFcn;
};
