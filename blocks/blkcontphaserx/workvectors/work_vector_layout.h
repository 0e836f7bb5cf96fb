// The demodulator's work vectors: names, types and widths, computed in 64
// bits from the dialog values and port widths, with the limits that keep
// every table and buffer within memory.
#pragma once

#include <array>
#include <cstdint>

// What the widths follow from (dialog values read with the saturating
// conversion, port widths as the host gives them).
struct CpmDimensions {
    std::int64_t m = 2;        // M
    std::int64_t l = 1;        // L
    std::int64_t sps = 1;
    std::int64_t d = 1;        // traceback length
    std::int64_t p = 1;        // modulation-index denominator
    std::int64_t numCoef = 0;  // elements of the pulse coefficients
    std::int64_t nh = 1;       // modulation indices
    std::int64_t inWidth = 1;
    std::int64_t outWidth = 1;
    bool bitOutput = false;
    bool singleRate = true;
};

// Work vectors by index; the last five exist only when L > 1.
enum CpmWorkVector : int {
    kInputBuff, kInBuffTopIdx, kInBuffDtAvail, kInBuffBotIdx,
    kOutputBuff, kOutBuffTopIdx, kOutBuffDtAvail, kOutBuffBotIdx,
    kTmpOutSymbols, kInitCondPtr, kModOutVec, kTapIdx, kHCurrentIdx, kRdIdx, kWrIdx,
    kTapDLineBuff, kOutBuff, kPhState, kPhVect, kPhase, kPhaseNew, kStPhase,
    kTrOutput, kTrInput, kTrNxtPhase, kRxSym, kRefSym, kMetricVec, kDecPathPos, kDecTBack,
    kPathMemMetric, kTmpPMemMetric, kDecStMemInput, kDecStMemPrevSt,
    kModInVec, kPreHistData, kTmpInitData, kStData, kTmpDataInt,
    kNumCpmWorkVectors,  // 39
};
constexpr int kNumCpmWorkVectorsShortPulse = kModInVec;  // 34, L = 1

// How a work vector's type follows the input: the input's floating type, or
// a fixed integer or boolean type.
enum class CpmWorkType { input, int32, boolean };

struct CpmWorkVectorInfo {
    const char* name;
    CpmWorkType type;
    bool complex;
};
extern const std::array<CpmWorkVectorInfo, kNumCpmWorkVectors> kCpmWorkVectors;

// Largest entries of one trellis table (states, reference waveforms, next
// states, branch symbols, memory digits, successor and survivor memories):
// 4194304 entries, 64 MiB of complex doubles; a table of exactly that many
// is held.
constexpr std::int64_t kMaxCpmTrellisEntries = std::int64_t{1} << 22;
// Largest entries of a buffer or another per-sample work vector.
constexpr std::int64_t kMaxCpmBufferEntries = std::int64_t{1} << 26;

enum class CpmSizeFault { none, trellisMemory, frameSize };

struct CpmWorkWidths {
    CpmSizeFault fault = CpmSizeFault::none;
    // With a trellisMemory fault: the first table beyond
    // kMaxCpmTrellisEntries (a work vector; kPhase stands for the number of
    // states itself) and the entries it would take, in double.
    int tooLargeTable = -1;
    double tooLargeEntries = 0;
    std::int64_t numStates = 0;
    std::int64_t initLen = 0;
    std::int64_t numOut = 0;
    std::int64_t numTaps = 0;
    int count = 0;  // 39, or 34 when L = 1
    std::array<std::int64_t, kNumCpmWorkVectors> width{};
};

// The widths, or the first limit they break (trellis tables first).
CpmWorkWidths computeCpmWorkWidths(const CpmDimensions& dims);
