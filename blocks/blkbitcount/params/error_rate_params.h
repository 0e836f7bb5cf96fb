// The error-rate block's ten dialog parameters, its ports by mode, its
// run-time parameters and the readers of its popups and check boxes.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/raise_error.h"

enum ErrorRateParam : int {
    kParamReceiveDelay = 0,      // samples by which Rx lags Tx
    kParamComputationDelay = 1,  // further samples ignored at the start
    kParamMode = 2,              // 1 entire frame, 2 dialog selection, 3 port selection
    kParamSelected = 3,          // 1-based positions (mode 2)
    kParamOutput = 4,            // 1 workspace, 2 port
    kParamVariableName = 5,      // workspace variable (output 1)
    kParamReset = 6,             // reset port
    kParamStop = 7,              // stop on target
    kParamTargetErrors = 8,
    kParamMaxSymbols = 9,
    kNumErrorRateParams = 10,
};

enum ComputationMode : int { kModeFrame = 1, kModeDialogSelection = 2, kModePortSelection = 3 };
enum OutputMode : int { kOutputWorkspace = 1, kOutputPort = 2 };

inline constexpr unsigned kPortOptions = 0x25081500u;
inline constexpr unsigned kWorkspaceOptions = 0x24001500u;

// Work vectors by index.
enum ErrorRateDWork : int {
    kDWorkErrors = 0,
    kDWorkSymbols = 1,
    kDWorkStartDelay = 2,
    kDWorkTxBuffer = 3,
    kDWorkCurTx = 4,
    kDWorkUseFrame = 5,
    kNumErrorRateDWorks = 6,
};

// Run-time parameters: "NumErr" 0 and "MaxBits" 1 with the stop option,
// "Subframe" 2 with it and 0 without.
enum ErrorRateRtp : int { kRtpNumErr = 0, kRtpMaxBits = 1 };
inline int subframeRtpIndex(bool stop) { return stop ? 2 : 0; }

// Readers: each value truncated toward zero (the saturating conversion);
// a pending error leaves the result meaningless and the caller returns.
int readComputationMode(SysObjAdaptorSFun* block);
int readOutputMode(SysObjAdaptorSFun* block);
bool readResetPort(SysObjAdaptorSFun* block);
bool readStopOption(SysObjAdaptorSFun* block);
// Receive and computation delays as read by the kernels (64 bits; the
// checks keep p0 + 1 and p0 + p1 within int32).
std::int64_t readReceiveDelay(SysObjAdaptorSFun* block);
std::int64_t readComputationDelay(SysObjAdaptorSFun* block);
// comm::system::errRateDelaysTooLarge, naming both delays, with their values.
void raiseDelaysTooLarge(SysObjAdaptorSFun* block);

// Index of the reset port: 3 in mode 3, else 2.
inline int resetPortIndex(int mode) { return mode == kModePortSelection ? 3 : 2; }
