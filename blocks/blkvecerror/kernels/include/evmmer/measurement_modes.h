// The eighteen measurement modes: modeIndex = 6 * kind + combination.
#pragma once

namespace evmmer {

enum MeasurementKind : int {
    kEvmByReference = 0,  // EVM normalised by the reference signal's power
    kEvmByPower = 1,      // EVM normalised by a constellation power
    kMer = 2,
};

// Outputs beyond the measurement.
enum OutputCombination : int {
    kMeasurementOnly = 0,
    kWorstCase = 1,
    kWorstCasePercentile = 2,
    kWorstCasePercentileCount = 3,
    kPercentile = 4,
    kPercentileCount = 5,
};

inline constexpr int kNumMeasurementModes = 18;

constexpr int measurementModeIndex(int kind, int combination) { return 6 * kind + combination; }

constexpr bool hasWorstCase(int combination) { return combination >= kWorstCase && combination <= kWorstCasePercentileCount; }
constexpr bool hasPercentile(int combination) { return combination >= kWorstCasePercentile; }
constexpr bool hasSymbolCount(int combination) {
    return combination == kWorstCasePercentileCount || combination == kPercentileCount;
}

}  // namespace evmmer
