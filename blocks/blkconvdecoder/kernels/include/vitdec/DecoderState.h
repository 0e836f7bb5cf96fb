// Initial decoder state and the frame-size update of a variable-size input.
#pragma once

#include <cstdint>

#include "vitdec/VitDecRecord.h"

// State 0 gets metric 0, every other state the ceiling value; the traceback
// ring is cleared and its pointer set to column 0.
void initDecoderState(double* stateMetric, double value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth);
void initDecoderState(float* stateMetric, float value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth);
void initDecoderState(int32_t* stateMetric, int32_t value, uint32_t* tbInput, uint32_t* tbState, int32_t* tbPtr,
                      int32_t numStates, int32_t depth);

// Metric ceilings ("maxVal") by metric type.
inline constexpr double kMaxValDouble = 1.7976931348623157e308;
inline constexpr float kMaxValSingle = 3.4028234663852886e38f;
inline constexpr int32_t kMaxValInt32 = 32767;

// Fills a selection vector of length bytes with the pattern repeated: element i = pattern[i mod patternLength].
void expandPuncturePattern(uint8_t* selection, int32_t length, const uint8_t* pattern, int32_t patternLength);

// Does the first value of the reset input ask for a reset? A double value
// does when it is not 0.0 (NaN included); any other type is read as one byte.
bool vitDecResetRequested(const void* resetSignal, bool isDouble);

// Updates numSteps (and depuncLength with puncturing) for the current input
// width. Returns false, changing nothing, when the record cannot take the width
// (no coded bits, or a pattern without a transmitted position).
bool setVitDecFrameLength(VitDecRecord& record, int32_t width);
