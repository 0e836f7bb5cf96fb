// The LDPC decoder's thirteen dialog parameters and what the callbacks read
// from them. Scalars are read truncated toward zero and saturated (NaN 0).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum DecoderParam : int {
    kParamMaxIterations = 0,
    kParamBlockLength = 1,     // N
    kParamParityChecks = 2,    // M = N - K
    kParamEdges = 3,           // E
    kParamDegreeGroups = 4,    // G, the pairs of "DegList"
    kParamDegList = 5,         // (count, degree) pairs
    kParamRowIndices = 6,      // the row of each edge
    kParamDecisionType = 7,    // 1 hard decisions, else soft
    kParamEarlyStop = 8,
    kParamParityOutput = 9,    // check box
    kParamOutputType = 10,     // popup: 2 double, 1 boolean
    kParamOutputLength = 11,   // popup: 1 the first K values, 2 all N
    kParamIterationOutput = 12,  // check box
    kNumDecoderParams = 13,
};

inline constexpr unsigned kDecoderOptions = 0x23281022u;
inline constexpr int kHardDecisions = 1;
inline constexpr int kDoubleOutput = 2;
inline constexpr int kFirstKValues = 1;

// Dialog parameter `index`, truncated toward zero.
int32_t readParam(SysObjAdaptorSFun* block, int index);

// The flags and sizes every callback works from.
struct DecoderSettings {
    int32_t maxIterations = 0;
    int32_t N = 0;
    int32_t M = 0;
    int32_t E = 0;
    int32_t G = 0;
    bool hardDecisions = false;
    bool earlyStop = false;
    bool parityOutput = false;
    bool doubleOutput = true;
    bool firstKOnly = false;
    bool iterationOutput = false;
};
DecoderSettings readDecoderSettings(SysObjAdaptorSFun* block);

// Output port of the parity-check results (1 + iteration output), of the
// iteration count (1).
inline int parityPortIndex(const DecoderSettings& s) { return s.iterationOutput ? 2 : 1; }
inline constexpr int kIterationPort = 1;

// "ParityChecks" is registered: early stop without the parity output.
inline bool wantsParityChecksDWork(const DecoderSettings& s) { return s.earlyStop && !s.parityOutput; }

// Rows of the parity output and of "ParityChecks": M, or 1 when parameter 2
// is empty.
int parityRows(SysObjAdaptorSFun* block);
