// The phase-step table of the differential PSK blocks: entry i is
// i * 2 pi / M + offset, formed in double in that order.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/block_buffer.h"

inline constexpr double kTwoPiDouble = 6.283185307179586;

// Scratch for M doubles; null with an error pending when it cannot be had
// (or an error was pending before): comm::system::maryMemoryTooLarge naming
// dialog parameter mIndex, or dspshared::system::memoryAllocationFailed for
// a table of fixed length (mIndex < 0).
BlockBuffer<double> allocatePhaseTable(SysObjAdaptorSFun* block, int mIndex, std::int64_t M);

// The common start of a differential block's work widths: rtpCount run-time
// parameters (dspshared::system::rtpAllocFailed when the host refuses),
// the scratch table of M doubles (M from dialog parameter mIndex, or fixed
// when mIndex < 0), and the rotation from dialog parameter rotationIndex
// into *rotation. Null, with the error pending, when a step fails (the table
// is then already freed).
BlockBuffer<double> beginPhaseTableRtps(SysObjAdaptorSFun* block, int rtpCount, int mIndex, std::int64_t M,
                                        int rotationIndex, double* rotation);

// table[i] = i * 2 pi / M + offset for i = 0 .. M - 1.
void fillPhaseTable(double* table, std::int32_t M, double offset);
