// The decoder record of the built-in-type path: everything one frame needs,
// filled once at start (kernels, buffers, sizes, mode, puncturing and erasure
// data) and read by the frame decoder. The record owns none of the buffers.
#pragma once

#include <cstdint>

#include "vitdec/BranchMetrics.h"
#include "vitdec/FrameCache.h"

struct VitDecRecord;

// A frame decoder: the first three arguments are ignored (callers pass null),
// the fourth is the record.
using VitDecodeLoopFn = void (*)(void*, void*, void*, VitDecRecord*);

struct VitDecRecord {
    VitDecodeLoopFn decodeLoop;        // chosen from decodeLoopTable
    BranchMetricKernel branchMetric;   // chosen from one of the two branch-metric tables
    const void* inputSignal;           // received code values (input element type)
    void* outputSignal;                // decoded bits (output element type)
    const uint32_t* outputTable;       // "OutputVec": output symbol of (state s, input u) at u * S + s
    const uint32_t* nextStateTable;    // "StateVec": next state, same layout
    void* bMetric;                     // "bMetric": 2^n metrics (double, single or int32)
    void* tempMetric;                  // "tempMetric": S metrics
    void* stateMetric;                 // "stateMetric": S metrics
    void* maxVal;                      // "maxVal": the metric ceiling
    uint32_t* tbState;                 // "tbState": ring of D + 1 columns of S predecessor states
    uint32_t* tbInput;                 // "tbInput": same ring, input symbol of the survivor
    int32_t* tbPtr;                    // "tbPtr": current ring column
    int32_t numStates;                 // S
    int32_t numUncodedBits;            // k
    int32_t numCodedBits;              // n
    int32_t tracebackDepth;            // D
    int32_t opMode;                    // 1 continuous, 2 truncated, 3 terminated
    int32_t numSteps;                  // trellis steps in the current frame
    bool isPunctured;
    const uint8_t* puncPattern;        // "PuncVec": 1 transmitted, 0 punctured; null without puncturing
    int32_t puncLength;                // entries of the pattern; 0 without puncturing
    void* preDecodVect;                // "preDecodVect": depunctured frame (input element type)
    int32_t depuncLength;              // elements of the depunctured frame; 0 without puncturing
    void* expEraPuncVect;              // "expEraPuncVect": selection vector of the depunctured frame
    bool hasErasurePort;
    const void* erasureSignal;         // erasure input (double or one byte per value)
    int32_t softBits;                  // b: soft-decision bits, 1 for hard decisions
    bool inputCheckEnabled;            // verify received values before each frame
    VitDecFrameCache* frameCache;      // set-up kept across frames; null: set up every frame
};

// Operation modes.
inline constexpr int32_t kVitDecContinuous = 1;
inline constexpr int32_t kVitDecTruncated = 2;
inline constexpr int32_t kVitDecTerminated = 3;
