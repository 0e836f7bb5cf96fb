// One traceback step of a trellis decoder over circular survivor tables.
//
// The tables hold tbLen + 1 stages of numStates entries; the entry of stage s
// and state j is at s * numStates + j. tbInput holds the input symbol of the
// survivor transition into each state, tbState its predecessor state.
// TBDecode walks tbLen + 1 stages back from stage tbPtr[0], starting in state
// minState, returns the input read at the last stage visited (the oldest one),
// and advances tbPtr[0] by one stage modulo tbLen + 1. It computes exactly what
// the generated function "traceBackDecode" computes from the same arguments.
//
// Preconditions (asserted in debug builds): tbPtr[0] in 0 ... tbLen, minState
// below numStates, every stored state below numStates. It reports nothing and
// allocates nothing.
#pragma once

#include <cstdint>

int32_t TBDecode(int32_t* tbPtr, uint32_t minState, int32_t tbLen, const uint32_t* tbInput, const uint32_t* tbState,
                 uint32_t numStates);
