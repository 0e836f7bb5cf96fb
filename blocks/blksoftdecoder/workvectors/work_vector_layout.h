// Work vectors and run-time parameters of the APP decoder, by index. Their
// names are those of the generated code.
#pragma once

enum AppDWork : int {
    kDWorkBranchMetric = 0,  // "branchMetric": S x 2^k
    kDWorkAlpha = 1,         // "alpha": 2 x S, current and next forward metrics
    kDWorkBeta = 2,          // "beta": S x T backward metrics
    kDWorkCurrAlphaFlag = 3, // "currAlphaFlag": 1, int8
    kDWorkMaxStarUInput = 4, // "maxStarUInput": width of input 0 (max* only)
    kDWorkMaxStarCInput = 5, // "maxStarCInput": width of input 1 (max* only)
};

enum AppRunTimeParam : int {
    kRtpOutputVec = 0,        // "OutputVec", uint32
    kRtpStateVec = 1,         // "StateVec", uint32
    kRtpMaxStarTableVec = 2,  // "MaxStarTableVec" (max*)
    kRtpIntMax = 2,           // "trueAPPIntMaxRTP" (true APP)
    kRtpFloor = 3,            // "trueAPPFloorRTP"
    kRtpIntMaxExp = 4,        // "trueAPPIntMaxExpRTP"
    kRtpFloorExp = 5,         // "trueAPPFloorExpRTP"
};

constexpr int kUsageScratch = 2;
