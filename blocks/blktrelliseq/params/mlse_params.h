// The MLSE equalizer's dialog parameters, the switches derived from them, the
// numbering of its run-time parameters and the limits of its sizes. Every
// reader reads the block record afresh.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Dialog parameter indices.
enum MlseParam : int {
    kParamChannelSource = 0,     // 1 input port 1, 2 dialog
    kParamChannelReal = 1,
    kParamChannelImag = 2,
    kParamConstellationReal = 3,  // M points
    kParamConstellationImag = 4,
    kParamTracebackDepth = 5,    // D
    kParamOperationMode = 6,     // 1 continuous, 2 each frame on its own
    kParamPreambleOn = 7,
    kParamPreamble = 8,
    kParamPostambleOn = 9,
    kParamPostamble = 10,
    kParamSamplesPerSymbol = 11,  // sps
    kParamResetPortOn = 12,
    kNumMlseParams = 13,
};

// How messages name the parameters whose fragment gives another name than
// the block's page: the traceback depth fragment is the trellis decoders'
// "D, traceback depth", and the preamble and postamble fragments name the
// check boxes 7 and 9.
inline constexpr const char* kNameTracebackDepth = "Traceback depth D";
inline constexpr const char* kNamePreambleSymbols = "Preamble symbols";
inline constexpr const char* kNamePostambleSymbols = "Postamble symbols";

// What getRunTimeParamIndex answers.
enum RunTimeParamKind : int {
    kRtpReChan = 2,
    kRtpImChan = 3,
    kRtpPostamble = 4,
    kRtpPreamble = 5,
    kRtpCount = 6,
};

// The options word the equalizer passes to the host.
constexpr unsigned kMlseOptions = 0x21681022u;

// Largest traceback depth: the survivor tables hold (D + 1) stages of every
// state, so D + 1 stays within 2^22 stages.
constexpr std::int32_t kMaxTracebackDepth = (std::int32_t{1} << 22) - 1;
// Largest number of samples per symbol: a symbol's samples, and a frame of
// sps x (D + preamble length) samples, must stay frame sizes.
constexpr std::int32_t kMaxSamplesPerSymbol = std::int32_t{1} << 20;

// Dialog parameter i, element 0, truncated toward zero (saturating).
std::int32_t readMlseParam(SysObjAdaptorSFun* block, int index);

bool channelFromPort(SysObjAdaptorSFun* block);
bool continuousMode(SysObjAdaptorSFun* block);
bool hasResetPort(SysObjAdaptorSFun* block);
bool usePreamble(SysObjAdaptorSFun* block);
bool usePostamble(SysObjAdaptorSFun* block);

std::int32_t samplesPerSymbol(SysObjAdaptorSFun* block);
std::int32_t tracebackDepth(SysObjAdaptorSFun* block);

// The input ports by role: the channel input (1, or -1 when the channel
// comes from the dialog) and the reset input (1 + channelFromPort, or -1).
int channelPortIndex(SysObjAdaptorSFun* block);
int resetPortIndex(SysObjAdaptorSFun* block);

// The preamble length in symbols: the element count of parameter 8 when the
// preamble is used, else 0. False when reading the parameter raised an error.
bool readPreambleLength(SysObjAdaptorSFun* block, std::int64_t& length);

// Run-time parameter numbering: the index of "reChan", "imChan", "Postamble"
// or "Preamble" (0 when absent) for kinds 2 to 5, the number of run-time
// parameters for kind 6, 0 for any other kind.
int getRunTimeParamIndex(SysObjAdaptorSFun* block, int kind);

// Channel memory of a dialog channel: its element count / sps - 1.
int getDialogChannelMemory(SysObjAdaptorSFun* block, int sps);

// Channel memory L of either source: the channel port's width / sps - 1, or
// getDialogChannelMemory.
std::int32_t readChannelMemory(SysObjAdaptorSFun* block, std::int32_t sps);
