// The run-time parameters of the soft decisions, built in mdlSetWorkWidths.
#pragma once

#include "callbackbridge/types.h"

// Exact LLR: "constellation", "s0", "s1"; approximate: "constellation",
// "minIdx0", "minIdx1", "cosInitPhase", "sinInitPhase"; then, with the
// variance from the dialog, "noiseVariance" last. Every table size is checked
// against the host's 32-bit dimensions before the first allocation; every
// buffer is freed on every path.
void registerSoftDecisionRtps(SysObjAdaptorSFun* block, int M);
