// Dialog parameters, work vectors and run-time parameters of the general
// multiplexed interleaver.
#pragma once

#include "callbackbridge/types.h"

namespace multiperm {

constexpr int kNumParams = 2;
constexpr int kParamDelays = 0;             // D: one delay per branch
constexpr int kParamInitialConditions = 1;  // one value, or one per branch

constexpr int kDWorkDelayElems = 0;  // the delay lines back to back, plus one element
constexpr int kDWorkBuffOff = 1;     // per branch, the slot used at its last visit
constexpr int kDWorkBuffBgn = 2;     // per branch, the start of its line
constexpr int kDWorkRegSel = 3;      // the branch of the next input sample

constexpr int kRtpInitialConditions = 0;  // "IC_RTP", the output's type
constexpr int kRtpDelay = 1;              // "Delay", int32

constexpr unsigned kBlockOptions = 0x23281022u;

bool errorPending(SysObjAdaptorSFun* block);

}  // namespace multiperm
