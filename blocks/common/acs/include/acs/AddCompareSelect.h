// One trellis step of the Viterbi algorithm: extend every survivor along every
// branch, keep the best candidate per next state, record the surviving branch in
// the current row of the traceback tables and renormalise so the best metric is 0.
//
// Arguments, in order: number of states S; branch metrics (one per output
// symbol); temporary metrics (S, written); state metrics (S, read and written);
// traceback state and input tables ((D + 1) x S, row *tbPtr written); traceback
// pointer (read only); outputs and next-states tables (entry for state s and
// input symbol b at b x S + s); number of input symbols A; ceiling maxValue.
// Returns the highest-numbered state whose renormalised metric is 0 (0 when S < 1).
//
// Ties: among equal candidates for one next state the first one in (state,
// input) order survives; a candidate at or above maxValue is never accepted.
// The int32 variant adds and subtracts modulo 2^32.
#pragma once

#include <cstdint>

int32_t addCompareSelectDouble(int32_t numStates, const double* branchMetrics, double* tempMetric,
                               double* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                               const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                               int32_t numInputSymbols, const double* maxValue);

int32_t addCompareSelectSingle(int32_t numStates, const float* branchMetrics, float* tempMetric,
                               float* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                               const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                               int32_t numInputSymbols, const float* maxValue);

int32_t addCompareSelectInt32(int32_t numStates, const int32_t* branchMetrics, int32_t* tempMetric,
                              int32_t* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                              const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                              int32_t numInputSymbols, const int32_t* maxValue);
