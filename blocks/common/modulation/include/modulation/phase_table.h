// The phase-step table of the differential PSK blocks: entry i is
// i * 2 pi / M + offset, formed in double in that order.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/block_buffer.h"

inline constexpr double kTwoPiDouble = 6.283185307179586;

// Scratch for M doubles; null with dspshared::system::memoryAllocationFailed
// pending when it cannot be had (or an error was pending before).
BlockBuffer<double> allocatePhaseTable(SysObjAdaptorSFun* block, std::int64_t M);

// table[i] = i * 2 pi / M + offset for i = 0 .. M - 1.
void fillPhaseTable(double* table, std::int32_t M, double offset);
