// What a run-time cache of the OQPSK demodulator is bound to: the signals,
// work vectors and run-time parameters mdlStart fetched, and the settings
// fixed for the run.
#pragma once

#include <cstdint>

// Where the cache finds its signals, work vectors and run-time parameters.
// The multirate pointers are null in single-rate mode; the run-time
// parameters are null unless the phase case is 4.
struct OqpskDemodBindings {
    const void* input = nullptr;
    void* reUMean = nullptr;
    void* imUMean = nullptr;
    void* lookup = nullptr;
    const void* cosNeg = nullptr;
    const void* sinNeg = nullptr;
    void* output = nullptr;
    std::int32_t inputWidth = 0;
    bool* inpSampCount = nullptr;
    std::int8_t* idxMSB = nullptr;
    std::int8_t* idxLSB = nullptr;
    bool bitOutput = true;
    std::int32_t phaseCase = 0;
};
