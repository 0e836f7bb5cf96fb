// What one measurement step reads and writes besides the two inputs: the
// output ports, the constellation power, the work vectors and the
// histogram grid. Everything belongs to the host; null where the block's
// outputs do not need it.
#pragma once

#include <cstdint>

namespace evmmer {

struct MeasurementFields {
    double* measurementOut = nullptr;   // RMS EVM in percent, or MER in dB
    double* worstCaseOut = nullptr;     // maximum EVM or minimum MER of the frame
    double* percentileOut = nullptr;
    double* symbolCountOut = nullptr;
    std::int32_t numSymbols = 0;        // N, symbols per frame
    const double* normPower = nullptr;  // "avePower" or "peakPower"
    double* perSymbol = nullptr;        // "meas": N per-symbol values
    std::int32_t numBinEdges = 0;       // B + 1
    const double* binEdges = nullptr;   // "binEdges": B + 1 values
    const double* binCenters = nullptr; // "bins": B values
    double* histogram = nullptr;        // "dataHist": B counts since the last reset
    double* cdf = nullptr;              // "CDF": B values
    const double* percentileValue = nullptr;  // "percentileValue", in percent
    double rangeLow = 0.0;              // 0 (EVM) or -100 (MER)
    double rangeHigh = 0.0;             // 400 (EVM) or 100 (MER)
    double* symbolCount = nullptr;      // "nSym"
};

// One received and one reference symbol as doubles.
struct SymbolPair {
    double rxRe;
    double rxIm;
    double refRe;
    double refIm;
};

}  // namespace evmmer
