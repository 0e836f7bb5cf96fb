// The AWGN channel's ten dialog parameters, its run-time parameters by mode
// and the channel layout of input 0.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/raise_error.h"

enum NoiseParam : int {
    kParamMode = 0,          // 1 Eb/No, 2 Es/No, 3 SNR, 4 variance, 5 variance from input 2
    kParamEbNo = 1,          // dB
    kParamEsNo = 2,          // dB
    kParamSnr = 3,           // dB
    kParamBitsPerSymbol = 4,
    kParamSignalPower = 5,   // watts
    kParamSymbolPeriod = 6,  // seconds
    kParamVariance = 7,
    kParamChannelLayout = 8,  // 1 columns, 2 columns when frame-based, else elements
    kParamSeed = 9,
    kNumNoiseParams = 10,
};

enum NoiseMode : int { kModeEbNo = 1, kModeEsNo = 2, kModeSnr = 3, kModeVariance = 4, kModeVarianceInput = 5 };

inline constexpr unsigned kNoiseOptions = 0x21281002u;

// Run-time parameter indices ("Seed" is 0 in every mode; the others follow
// the mode: EBNO/ESNO/SNR/VAR at 1, SPOW at 2, SYMPER at 3, BITS at 4).
enum NoiseRtp : int { kRtpSeed = 0, kRtpLevel = 1, kRtpSignalPower = 2, kRtpSymbolPeriod = 3, kRtpBits = 4 };

// The mode popup (parameter 0), truncated to an integer.
int readNoiseMode(SysObjAdaptorSFun* block);
// Whether the port's columns are its channels (parameter 8 = 1, or 2 with
// frame-based data).
bool isColumnChannelInput(SysObjAdaptorSFun* block, int port);
// C: the columns of input 0 when they are channels, else its width.
int countNoiseChannels(SysObjAdaptorSFun* block);
// N: elements per channel (width of input 0 / C; 0 while either is open).
int samplesPerChannel(SysObjAdaptorSFun* block);

// The run-time parameters of a mode, in index order: (dialog index, name).
struct RtpSpec {
    int dialogIndex;
    const char* name;
};
int rtpCount(int mode);
const RtpSpec* rtpSpecs(int mode);
