// Work vectors and the run-time parameter of the integrate-and-dump block.
#pragma once

namespace boxcar {

constexpr int kDWorkCumsum = 0;         // running sums of the current period (accumulator type)
constexpr int kDWorkIntegCntr = 1;      // samples integrated per channel (int32)
constexpr int kDWorkLastInteg = 2;      // last integral or carried partial sum (accumulator type)
constexpr int kDWorkOffsetCntr = 3;     // samples discarded per channel (int32)
constexpr int kDWorkFrameOffset = 4;    // frame input: whole frames still to discard
constexpr int kDWorkSamplesOffset = 5;  // frame input: output positions still to zero
constexpr int kDWorkChanOffset = 6;     // frame input: offset of each channel

constexpr int kNumDWorksSample = 4;
constexpr int kNumDWorksFrame = 7;

constexpr int kRtpOffset = 0;  // "Offset", int32

}  // namespace boxcar
