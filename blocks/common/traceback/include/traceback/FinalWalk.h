// The final walk of a frame-by-frame trellis decoder: after the last
// traceback step of a frame, the decisions on the frame's last tbLen symbols
// still lie in the survivor tables. The walk starts in startState at the stage
// written last (the one before tbPtr, circularly over tbLen + 1 stages) and
// goes back tbLen stages; at its j-th stage it hands the recorded input to
// writeDecision(j, input): j = 0 is the frame's last symbol. Survivor layout as
// TBDecode's (lnkrt/traceback.h); tbPtr is not changed.
#pragma once

#include <cstddef>
#include <cstdint>

template <class WriteDecision>
void walkFinalSurvivors(int32_t tbPtr, uint32_t startState, int32_t tbLen, const uint32_t* tbInput,
                        const uint32_t* tbState, uint32_t numStates, WriteDecision&& writeDecision)
{
    int32_t stage = tbPtr > 0 ? tbPtr - 1 : tbLen;
    uint32_t state = startState;
    for (int32_t j = 0; j < tbLen; ++j) {
        const size_t idx = state + static_cast<size_t>(numStates) * static_cast<size_t>(stage);
        writeDecision(j, tbInput[idx]);
        state = tbState[idx];
        stage = stage > 0 ? stage - 1 : tbLen;
    }
}
