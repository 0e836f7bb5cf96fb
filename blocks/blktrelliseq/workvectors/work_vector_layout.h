// Work vectors of the MLSE equalizer, by index. Their names are those of the
// generated code.
#pragma once

enum MlseDWork : int {
    kDWorkBranchMetric = 0,  // "bMetric": M N, signal type
    kDWorkStateMetric = 1,   // "stMetric": N, signal type
    kDWorkTempMetric = 2,    // "tStMetric": N, signal type
    kDWorkTbState = 3,       // "tbState": (D + 1) N, uint32
    kDWorkTbInput = 4,       // "tbInput": (D + 1) N, uint32
    kDWorkTbPtr = 5,         // "tbPtr": 1, int32
    kDWorkExpOutput = 6,     // "ExpOutput": sps N M, complex signal type
    kDWorkChTapImag = 7,     // "ChTapImag": (L + 1) sps, signal type
    kDWorkChTapReal = 8,     // "ChTapReal": (L + 1) sps, signal type
    kDWorkNumStates = 9,     // "numStates": 1, uint32
    kDWorkNxtStates = 10,    // "nxtStates": N M, uint32
    kDWorkOutput = 11,       // "Output": N M, uint32
    kDWorkMaxVal = 12,       // "maxVal": 1, signal type
    kNumMlseDWorks = 13,
};

// "reConst" and "imConst" are always run-time parameters 0 and 1; the others
// are numbered by getRunTimeParamIndex.
constexpr int kRtpReConst = 0;
constexpr int kRtpImConst = 1;
