/*
 * Walks a circular decision table backwards from a starting state for tbLen + 1 steps, returns the
 * input stored at the oldest step, then advances the caller's pointer for the next call.
 */
#include "lnkrt/traceback.h"

#include <cassert>

int32_t TBDecode(int32_t* tbPtr, uint32_t minState, int32_t tbLen, const uint32_t* tbInput, const uint32_t* tbState,
                 uint32_t numStates)
{
    assert(tbLen >= 0 && tbPtr[0] >= 0 && tbPtr[0] <= tbLen);
    assert(minState < numStates);
    // Signed 32-bit locals, statement for statement as the generated function.
    int32_t input = 0;
    int32_t tbWork = tbPtr[0];
    int32_t st = static_cast<int32_t>(minState);
    for (int32_t i = 0; i < tbLen + 1; ++i) {
        const int32_t idx = st + tbWork * static_cast<int32_t>(numStates);
        input = static_cast<int32_t>(tbInput[idx]);
        st = static_cast<int32_t>(tbState[idx]);
        assert(static_cast<uint32_t>(st) < numStates);
        // Stepping back from column 0 wraps to tbLen: with tbLen 3 and a start of 1 the columns
        // visited are 1, 0, 3, 2.
        tbWork = tbWork > 0 ? tbWork - 1 : tbLen;
    }
    tbPtr[0] = tbPtr[0] < tbLen ? tbPtr[0] + 1 : 0;
    return input;
}
