// The Kasami sequence generator's 12 dialog parameters and what derives
// from them; every function re-reads the dialog.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace kasami {

enum KsParam : int {
    kParamPolynomial = 0,
    kParamIniStates = 1,
    kParamIndex = 2,        // [k m]
    kParamShift = 3,
    kParamVariableSize = 4,
    kParamMaxSizeSource = 5,  // 1 size input, 2 reference input
    kParamMaxOutSize = 6,
    kParamSampleTime = 7,
    kParamFrameBased = 8,
    kParamSamplesPerFrame = 9,
    kParamReset = 10,
    kParamOutputType = 11,  // 1 double, 2 boolean
    kNumKsParams = 12,
};

inline constexpr unsigned kOptionsWithInputs = 0x25081002u;
inline constexpr unsigned kOptionsWithoutInputs = 0x21081022u;

// Work vectors and run-time parameters.
enum KsDWork : int { kShiftReg = 0, kShiftRegCopy = 1, kVSeq = 2, kVSeqIdx = 3, kWSeq = 4, kWSeqIdx = 5 };
inline constexpr int kRtpPolynomial = 0;
inline constexpr int kRtpIniState = 1;
inline constexpr int kRtpMaxOutSize = 2;

// Register lengths the block accepts: at least two cells (so w has a
// period), at most 20 (the start build's step count fits 32 bits).
inline constexpr int kMinRegisterLength = 2;
inline constexpr int kMaxRegisterLength = 20;

double paramValue(SysObjAdaptorSFun* block, int index);
bool isParamEmpty(SysObjAdaptorSFun* block, int index);

bool isVariableSize(SysObjAdaptorSFun* block);
bool hasSizeInput(SysObjAdaptorSFun* block);
bool hasReferenceInput(SysObjAdaptorSFun* block);
bool hasReset(SysObjAdaptorSFun* block);
bool isFrameBased(SysObjAdaptorSFun* block);
int getResetPortIndex(SysObjAdaptorSFun* block);
int getNumInputPorts(SysObjAdaptorSFun* block);
std::int32_t getSamplesPerFrame(SysObjAdaptorSFun* block);  // truncated; 1 when sample-based
// The dialog's period: sample time times samples per frame when frame-based.
double getBlockPeriod(SysObjAdaptorSFun* block);
// Whether the block's rate is its own, its period whatever drives its
// input: a fixed-size output and a sample time other than -1 (inherited).
// Otherwise the ports take the rates they are proposed.
bool hasOwnRate(SysObjAdaptorSFun* block);

// The sizes of a register of n cells: h = n / 2, N = 2^n - 1, W = 2^h - 1,
// Dv = 2^(h+1) + 1, Dw = 2^h + 1.
struct KasamiSizes {
    int n;
    int h;
    std::uint32_t N;
    std::uint32_t W;
    std::uint32_t Dv;
    std::uint32_t Dw;
    // The last step of the start build: (N - 1) * Dv.
    std::uint64_t lastStep() const { return std::uint64_t{N - 1} * Dv; }
};
// n from 2 to 20 (the checks refuse other lengths).
KasamiSizes kasamiSizes(int n);
// n from the polynomial's element count.
int getRegisterLength(SysObjAdaptorSFun* block);

// The places a stored sequence of `length` elements is advanced: R = s +
// offset (s alone for a negative offset) modulo the length, for a whole
// shift s >= 0 and any whole offset a double holds (the index [k m] may be
// as large as 1e308), without converting R itself to an integer.
std::uint32_t rotationCount(double s, double offset, std::uint32_t length);

}  // namespace kasami
