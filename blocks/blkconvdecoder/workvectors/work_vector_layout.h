// Indices and names of the decoder's work vectors and run-time parameters.
// The names also name them in generated code.
#pragma once

enum DecoderDWork : int {
    kDWorkBranchMetric = 0,     // "bMetric": 2^n branch metrics of one step
    kDWorkStateMetric = 1,      // "stateMetric": S path metrics
    kDWorkTempMetric = 2,       // "tempMetric": S candidate metrics
    kDWorkTbState = 3,          // "tbState": (D + 1) x S predecessor states
    kDWorkTbInput = 4,          // "tbInput": (D + 1) x S input symbols
    kDWorkTbPtr = 5,            // "tbPtr": current traceback column
    kDWorkMaxVal = 6,           // "maxVal": metric ceiling
    kDWorkPreDecodVect = 7,     // "preDecodVect": depunctured frame
    kDWorkExpEraPuncVect = 8,   // "expEraPuncVect": selection vector of the depunctured frame
    kNumDWorkUnpunctured = 7,
    kNumDWorkPunctured = 9,
};

enum DecoderRunTimeParam : int {
    kRtpStateVec = 0,   // "StateVec": trellis next states (uint32)
    kRtpOutputVec = 1,  // "OutputVec": trellis outputs (uint32)
    kRtpPuncVec = 2,    // "PuncVec": puncture vector (boolean)
};

enum DWorkUsage : int { kUsageState = 1, kUsageScratch = 2 };
