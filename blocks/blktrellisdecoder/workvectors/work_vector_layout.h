// Work vectors and run-time parameters of the TCM decoder, by index. Their
// names are those of the generated code.
#pragma once

enum TcmDWork : int {
    kDWorkBranchMetric = 0,  // "bMetric": 2^n, input type, scratch
    kDWorkStateMetric = 1,   // "stMetric": S, input type
    kDWorkTempMetric = 2,    // "tMetric": S, input type, scratch
    kDWorkTbState = 3,       // "tbState": S x (D + 1), uint32
    kDWorkTbInput = 4,       // "tbInput": S x (D + 1), uint32
    kDWorkTbPtr = 5,         // "tbPtr": 1, int32
    kDWorkMaxVal = 6,        // "maxVal": 1, input type
    kNumTcmDWorks = 7,
};

enum TcmRunTimeParam : int {
    kRtpStateVec = 0,    // "StateVec": next states, uint32
    kRtpOutputVec = 1,   // "OutputVec": outputs, uint32
    kRtpRealSigPts = 2,  // "RealSigPts": input type
    kRtpImagSigPts = 3,  // "ImagSigPts": input type
    kNumTcmRtps = 4,
};

constexpr int kUsageState = 1;
constexpr int kUsageScratch = 2;
