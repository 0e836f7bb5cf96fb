/*
 * Prepares what the frame decoder works on: start metrics and an empty survivor ring, the
 * puncturing mask spread over a frame, and the step count for a given input width. The ring and
 * metrics must be set before the first frame and again on a reset, because continuous decoding
 * carries them over.
 */
#include "vitdec/DecoderState.h"

namespace {

template <typename M>
void initState(M* stateMetric, M value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr, int32_t numStates,
               int32_t depth)
{
    if (numStates >= 1) {
        // Decoding starts in state 0: the other states begin at value, which handicaps them when
        // it is large.
        stateMetric[0] = M(0);
        for (int32_t s = 1; s < numStates; ++s) {
            stateMetric[s] = value;
        }
    }
    *tbPtr = 0;
    // Depth 2 and 4 states give 3 * 4 = 12 entries. Zeroed entries make a traceback past the first
    // step yield symbol 0.
    const int64_t ringSize = (static_cast<int64_t>(depth) + 1) * numStates;
    for (int64_t i = 0; i < ringSize; ++i) {
        tbInput[i] = 0;
    }
    for (int64_t i = 0; i < ringSize; ++i) {
        tbState[i] = 0;
    }
}

} // namespace

void initDecoderState(double* stateMetric, double value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth)
{
    initState(stateMetric, value, tbInput, tbState, tbPtr, numStates, depth);
}

void initDecoderState(float* stateMetric, float value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth)
{
    initState(stateMetric, value, tbInput, tbState, tbPtr, numStates, depth);
}

void initDecoderState(int32_t* stateMetric, int32_t value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth)
{
    initState(stateMetric, value, tbInput, tbState, tbPtr, numStates, depth);
}

void expandPuncturePattern(uint8_t* selection, int32_t length, const uint8_t* pattern, int32_t patternLength)
{
    if (patternLength < 1) {
        return;
    }
    for (int32_t i = 0, q = 0; i < length; ++i) {
        selection[i] = pattern[q];
        q = q + 1 < patternLength ? q + 1 : 0;
    }
}

// Returns false before writing to the record, so a refused width leaves the old lengths in place.
bool setVitDecFrameLength(VitDecRecord& record, int32_t width)
{
    if (record.numCodedBits < 1 || width < 0) {
        return false;
    }
    if (!record.isPunctured) {
        record.numSteps = width / record.numCodedBits;
        return true;
    }
    int32_t ones = 0;
    for (int32_t i = 0; i < record.puncLength; ++i) {
        ones += record.puncPattern[i];
    }
    if (ones < 1) {
        return false;
    }
    // Width 8 with pattern 1, 1, 0 gives 8 / 2 * 3 = 12 positions, or 6 steps for two coded bits.
    // Values short of a full pattern are dropped.
    const int64_t depunctured = static_cast<int64_t>(width / ones) * record.puncLength;
    if (depunctured > INT32_MAX) {
        return false;
    }
    record.depuncLength = static_cast<int32_t>(depunctured);
    record.numSteps = record.depuncLength / record.numCodedBits;
    return true;
}

bool vitDecResetRequested(const void* resetSignal, bool isDouble)
{
    if (isDouble) {
        // A NaN also counts as a request, since it compares unequal to zero.
        return *static_cast<const double*>(resetSignal) != 0.0;
    }
    return *static_cast<const uint8_t*>(resetSignal) != 0;
}
