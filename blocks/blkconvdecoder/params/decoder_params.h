// The Viterbi decoder's dialog parameters and the readers through which its
// callbacks query them. Every reader reads the block record afresh.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Dialog parameter indices.
enum DecoderParam : int {
    kParamUncodedBits = 0,      // k
    kParamCodedBits = 1,        // n
    kParamNumStates = 2,        // S
    kParamTrellisOutputs = 3,   // S x 2^k output symbols
    kParamTrellisNextStates = 4,  // S x 2^k next states
    kParamDecisionType = 5,     // 1 unquantized, 2 hard, 3 soft
    kParamSoftBits = 6,         // b
    kParamTracebackDepth = 7,   // D
    kParamOperationMode = 8,    // 1 continuous, 2 truncated, 3 terminated
    kParamResetPort = 9,
    kParamOutputType = 10,      // popup 1..11
    kParamVerifyInputs = 11,
    kParamPuncturing = 12,
    kParamPunctureVector = 13,
    kParamErasurePort = 14,
    kParamStateMetricWordLength = 15,
    kParamDelayedReset = 16,
    kNumDecoderParams = 17,
};

enum DecisionType : int { kUnquantized = 1, kHardDecision = 2, kSoftDecision = 3 };
enum OperationMode : int { kContinuous = 1, kTruncated = 2, kTerminated = 3 };

// The options word the decoder passes to the host.
constexpr unsigned kDecoderOptions = 0x21681022u;

// Dialog parameter i, truncated toward zero to a 32-bit integer.
std::int32_t readParam(SysObjAdaptorSFun* block, int index);

bool isPuncturingOn(SysObjAdaptorSFun* block);
bool isErasurePortOn(SysObjAdaptorSFun* block);
bool isResetPortOn(SysObjAdaptorSFun* block);
bool isTruncatedMode(SysObjAdaptorSFun* block);
bool isTerminatedMode(SysObjAdaptorSFun* block);
bool isOutputTypeInherited(SysObjAdaptorSFun* block);
int outputTypeIdFromPopup(SysObjAdaptorSFun* block);
// Continuous mode, delayed reset on and a reset input present.
bool isDelayedResetActive(SysObjAdaptorSFun* block);
// The fixed-point decoder is preferred for a built-in unsigned integer input.
bool prefersFixptDecoder(SysObjAdaptorSFun* block);
// Bits per received value: p6 for soft decisions, 1 otherwise.
int softBitsOrOne(SysObjAdaptorSFun* block);

// Index of the erasure input (1) and of the reset input (the last input);
// -1 when the input is absent.
int erasurePortIndex(SysObjAdaptorSFun* block);
int resetPortIndex(SysObjAdaptorSFun* block);
