/*
 * Runs one add-compare-select step for double, float and int32 metrics through a single template.
 * Candidates are collected in tempMetric while the old state metrics are still being read, and the
 * survivors go into one traceback row. A last pass subtracts the smallest candidate and writes the
 * state metrics back. The three exported functions differ only in the metric type, which selects
 * the overloads of addMetric and subMetric.
 */
#include "acs/AddCompareSelect.h"
#include "acs/MetricArithmetic.h"

namespace {

using acs::addMetric;
using acs::subMetric;

template <typename M>
int32_t addCompareSelect(int32_t numStates, const M* branchMetrics, M* tempMetric, M* stateMetric,
                         uint32_t* tbState, uint32_t* tbInput, const int32_t* tbPtr, const uint32_t* outputs,
                         const uint32_t* nextStates, int32_t numInputSymbols, const M* maxValue)
{
    // Returning here comes before maxValue and tbPtr are dereferenced.
    if (numStates < 1) {
        return 0;
    }
    const M ceiling = *maxValue;
    M best = ceiling;
    for (int32_t s = 0; s < numStates; ++s) {
        tempMetric[s] = ceiling;
    }
    // Start of the current row: with 4 states and *tbPtr = 2 the offset is 8, and the row covers
    // entries 8 to 11.
    const int32_t rowOffset = *tbPtr * numStates;
    for (int32_t s = 0; s < numStates; ++s) {
        // stateMetric must stay unchanged during this loop, since later states still extend their
        // old metrics; that is why winners go to tempMetric.
        const M m = stateMetric[s];
        for (int32_t b = 0; b < numInputSymbols; ++b) {
            // The tables store all states of one input symbol together: with 4 states, input 1
            // from state 2 is entry 6.
            const int32_t i = b * numStates + s;
            const int32_t t = static_cast<int32_t>(nextStates[i]);
            const M c = addMetric(m, branchMetrics[static_cast<int32_t>(outputs[i])]);
            // The strict comparison lets the earlier candidate win a tie, and it also rejects a
            // NaN. A next state without an accepted candidate keeps the ceiling, and its traceback
            // entries keep their old contents.
            if (tempMetric[t] > c) {
                tempMetric[t] = c;
                if (best > c) {
                    best = c;
                }
                tbState[rowOffset + t] = static_cast<uint32_t>(s);
                tbInput[rowOffset + t] = static_cast<uint32_t>(b);
            }
        }
    }
    int32_t bestState = 0;
    for (int32_t s = 0; s < numStates; ++s) {
        // Temporary metrics 5, 3, 9, 3 give best = 3 and become 2, 0, 6, 0; the later zero
        // overwrites the earlier one, so state 3 is returned.
        const M d = subMetric(tempMetric[s], best);
        stateMetric[s] = d;
        if (d == M(0)) {
            bestState = s;
        }
    }
    return bestState;
}

} // namespace

int32_t addCompareSelectDouble(int32_t numStates, const double* branchMetrics, double* tempMetric,
                               double* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                               const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                               int32_t numInputSymbols, const double* maxValue)
{
    return addCompareSelect(numStates, branchMetrics, tempMetric, stateMetric, tbState, tbInput, tbPtr, outputs,
                            nextStates, numInputSymbols, maxValue);
}

int32_t addCompareSelectSingle(int32_t numStates, const float* branchMetrics, float* tempMetric,
                               float* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                               const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                               int32_t numInputSymbols, const float* maxValue)
{
    return addCompareSelect(numStates, branchMetrics, tempMetric, stateMetric, tbState, tbInput, tbPtr, outputs,
                            nextStates, numInputSymbols, maxValue);
}

int32_t addCompareSelectInt32(int32_t numStates, const int32_t* branchMetrics, int32_t* tempMetric,
                              int32_t* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                              const int32_t* tbPtr, const uint32_t* outputs, const uint32_t* nextStates,
                              int32_t numInputSymbols, const int32_t* maxValue)
{
    return addCompareSelect(numStates, branchMetrics, tempMetric, stateMetric, tbState, tbInput, tbPtr, outputs,
                            nextStates, numInputSymbols, maxValue);
}
