// The decoder's run-time kernels in one include, and how a step uses them.
//
// At start (built-in data types):
//   VitDecPortTypes types{decision, inputType, erasurePortOn, erasureType, outputType, puncturingOn};
//   VitDecSelection bm = selectBranchMetricIndex(types);   // report bm.error if set
//   VitDecSelection loop = selectDecodeLoopIndex(types);   // report loop.error if set
//   record.decodeLoop = decodeLoopTable[loop.index];
//   record.branchMetric.unquantized = unquantizedBranchMetricTable[bm.index];  // unquantized decisions
//   record.branchMetric.quantized = quantizedBranchMetricTable[bm.index];      // hard or soft decisions
//   ... the buffers, sizes, mode and flags of VitDecRecord; with puncturing and no
//   erasure input, expandPuncturePattern() fills "expEraPuncVect" once.
// Initial conditions: "maxVal" = kMaxValDouble, kMaxValSingle or kMaxValInt32, then initDecoderState().
// Each step:
//   reset from vitDecResetRequested() (continuous mode with a reset input);
//   setVitDecFrameLength() for a variable-size input;
//   record.decodeLoop(nullptr, nullptr, nullptr, &record), catching VitRuntimeError.
#pragma once

#include "vitdec/BranchMetrics.h"
#include "vitdec/DecodeLoop.h"
#include "vitdec/DecoderState.h"
#include "vitdec/InputValueChecks.h"
#include "vitdec/VitDecRecord.h"
