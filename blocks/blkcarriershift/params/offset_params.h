// The three dialog parameters of the phase/frequency offset block and the
// readers every callback shares (nothing derived is cached).
#pragma once

#include <cstdint>
#include <string>

#include "callbackbridge/types.h"
#include "messages/messages.h"

inline constexpr int kParamPhase = 0;     // degrees
inline constexpr int kParamFromPort = 1;  // check box: the frequency is input 1
inline constexpr int kParamFreq = 2;      // hertz
inline constexpr int kNumOffsetParams = 3;
inline constexpr int kRtpPhase = 0;
inline constexpr int kRtpFreq = 1;
inline constexpr unsigned kOffsetOptions = 0x23081022u;

// Parameter 1 equals 1.0.
bool freqFromPort(SysObjAdaptorSFun* block);

// Rows x columns of a dialog value (columns = elements / rows).
struct ValueShape {
    int64_t rows = 1;
    int64_t cols = 1;
    int64_t elements() const { return rows * cols; }
};

// The shape of dialog parameter `index` (kParamPhase or kParamFreq); 1 x 1
// when the value cannot be read or is empty (mdlCheckParameters refuses an
// empty value before any shape is derived from it).
ValueShape paramShape(SysObjAdaptorSFun* block, int index);
// "parameter 0 is 2x3" for a message's values.
std::string shapeText(int index, const ValueShape& shape);

// The fragment naming parameter `index` in messages.
const resource_core::BaseMsgID& paramFragment(int index);

// R and C of input 0: its two dimensions, or its width and 1.
struct InputShape {
    int64_t R = 1;
    int64_t C = 1;
};
InputShape inputShape(SysObjAdaptorSFun* block);
