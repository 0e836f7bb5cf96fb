// Dialog parameters and the run-time parameter of the interleaver.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace perm {

constexpr int kNumParams = 2;
constexpr int kParamElements = 0;  // the table of 1-based element positions
constexpr int kParamMode = 1;      // popup: 1 interleave, 2 deinterleave

constexpr int kModeInterleave = 1;
constexpr int kModeDeinterleave = 2;

constexpr int kRtpElements = 0;  // "Elements", int32

constexpr unsigned kBlockOptions = 0x23081002u;

std::int32_t readMode(SysObjAdaptorSFun* block);

bool errorPending(SysObjAdaptorSFun* block);

}  // namespace perm
