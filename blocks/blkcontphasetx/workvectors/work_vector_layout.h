// The modulator's work vectors by index and their widths, computed in 64
// bits from the dialog values and port widths, with the limits that keep
// every buffer within memory.
#pragma once

#include <array>
#include <cstdint>

enum CpmModWorkVector : int {
    kOutBuff = 0,
    kTapDelayBuff = 1,
    kPhaseState = 2,
    kPhaseVector = 3,
    kBin2IntVector = 4,
    kTapDelayIndex = 5,
    kWriteIndex = 6,
    kReadIndex = 7,
    kPrehistory = 8,
    kTmpOut = 9,
    kHCurrentIndex = 10,
    kNumCpmModWorkVectors = 11,
};

enum CpmModRunTimeParam : int {
    kRtpFilterArg = 0,
    kRtpPhaseOffset = 1,
    kRtpInitialFilterData = 2,
    kRtpModIdx = 3,
    kNumCpmModRunTimeParams = 4,
};

// What the widths follow from: dialog values read with the saturating
// conversion, element counts and port widths as the host gives them.
struct CpmModDimensions {
    std::int64_t k = 1;          // input elements per symbol
    std::int64_t l = 1;          // L
    std::int64_t sps = 1;
    std::int64_t rows = 1;       // first dimension of input port 0
    std::int64_t inWidth = 1;
    std::int64_t outWidth = 1;
    std::int64_t numCoef = 0;    // elements of the pulse coefficients
    std::int64_t numPre = 1;     // elements of the symbol prehistory
    bool singleRate = true;
};

// Largest width of any work vector (1 GB of complex doubles).
constexpr std::int64_t kMaxCpmModBufferEntries = std::int64_t{1} << 26;

enum class CpmModSizeFault { none, frameSize, prehistoryNotFrames };

struct CpmModWorkWidths {
    CpmModSizeFault fault = CpmModSizeFault::none;
    std::int64_t symbolsPerFrame = 0;   // N
    std::int64_t prehistoryFrames = 1;  // F
    std::array<std::int64_t, kNumCpmModWorkVectors> width{};
};

// Symbols per input step: rows / k (single-rate) or width / k (multirate).
std::int64_t symbolsPerInputStep(const CpmModDimensions& dims);
// F: 1 when N > L - 1 (or N is 0), else ceil((L - 1) / N).
std::int64_t prehistoryFrameCount(std::int64_t n, std::int64_t l);
// A prehistory longer than one frame must be whole frames of N symbols.
bool prehistoryFitsFrames(std::int64_t n, std::int64_t numPre);

// The eleven widths, or the first rule they break.
CpmModWorkWidths computeCpmModWorkWidths(const CpmModDimensions& dims);
