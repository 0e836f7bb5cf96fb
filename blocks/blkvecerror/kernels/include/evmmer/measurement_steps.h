// The measurement operations and the step of each mode. A loader gives
// symbol i as a SymbolPair of doubles (received, reference); the floating
// caches widen, the fixed-point cache converts stored integers. Every sum
// runs over the symbols in increasing order from 0.0, and every square is
// x * x, the same as the generated code computes.
#pragma once

#include <cmath>
#include <cstdint>

#include "evmmer/measurement_fields.h"
#include "evmmer/measurement_modes.h"

namespace evmmer {

// Bin counts, cumulative distribution and the percentile output (the
// histogram keeps growing until the block's initial conditions clear it).
void updatePercentile(const MeasurementFields& f);
// Largest per-symbol value from 0.0 (NaN never replaces it).
void maxPerSymbol(const MeasurementFields& f);
// Smallest per-symbol value from the largest double.
void minPerSymbol(const MeasurementFields& f);
// Adds N to "nSym" and outputs it.
void countSymbols(const MeasurementFields& f);

inline double errorPower(const SymbolPair& s) {
    const double dre = s.rxRe - s.refRe;
    const double dim = s.rxIm - s.refIm;
    return dre * dre + dim * dim;
}

inline double referencePower(const SymbolPair& s) { return s.refRe * s.refRe + s.refIm * s.refIm; }

// E and R of the frame, summed over the symbols in increasing order; with
// StoreErrors, err_i also goes to "meas".
struct FrameSums {
    double error = 0.0;
    double reference = 0.0;
};

template <bool StoreErrors, class Load>
FrameSums sumFrame(const MeasurementFields& f, const Load& load) {
    FrameSums sums;
    for (std::int32_t i = 0; i < f.numSymbols; ++i) {
        const SymbolPair s = load(i);
        const double err = errorPower(s);
        if constexpr (StoreErrors) f.perSymbol[i] = err;
        sums.error += err;
        sums.reference += referencePower(s);
    }
    return sums;
}

template <class Load>
void rmsEvmByReference(const MeasurementFields& f, const Load& load) {
    const FrameSums sums = sumFrame<false>(f, load);
    *f.measurementOut = std::sqrt(sums.error / sums.reference) * 100.0;
}

template <class Load>
void rmsEvmByPower(const MeasurementFields& f, const Load& load) {
    double e = 0.0;
    for (std::int32_t i = 0; i < f.numSymbols; ++i) e += errorPower(load(i));
    const double n = static_cast<double>(f.numSymbols);
    *f.measurementOut = std::sqrt((e / n) / *f.normPower) * 100.0;
}

template <class Load>
void rmsMer(const MeasurementFields& f, const Load& load) {
    const FrameSums sums = sumFrame<false>(f, load);
    *f.measurementOut = std::log10(sums.reference / sums.error) * 10.0;
}

template <class Load>
void perSymbolEvmByReference(const MeasurementFields& f, const Load& load) {
    const FrameSums sums = sumFrame<true>(f, load);
    *f.measurementOut = std::sqrt(sums.error / sums.reference) * 100.0;
    const double meanPower = sums.reference / static_cast<double>(f.numSymbols);
    for (std::int32_t i = 0; i < f.numSymbols; ++i) f.perSymbol[i] = std::sqrt(f.perSymbol[i] / meanPower) * 100.0;
}

template <class Load>
void perSymbolEvmByPower(const MeasurementFields& f, const Load& load) {
    const double p = *f.normPower;
    double e = 0.0;
    for (std::int32_t i = 0; i < f.numSymbols; ++i) {
        const double err = errorPower(load(i));
        f.perSymbol[i] = std::sqrt(err / p) * 100.0;
        e += err;
    }
    const double n = static_cast<double>(f.numSymbols);
    *f.measurementOut = std::sqrt((e / n) / p) * 100.0;
}

template <class Load>
void perSymbolMer(const MeasurementFields& f, const Load& load) {
    const FrameSums sums = sumFrame<true>(f, load);
    *f.measurementOut = std::log10(sums.reference / sums.error) * 10.0;
    const double meanPower = sums.reference / static_cast<double>(f.numSymbols);
    for (std::int32_t i = 0; i < f.numSymbols; ++i) f.perSymbol[i] = std::log10(meanPower / f.perSymbol[i]) * 10.0;
}

// The step of mode Kind * 6 + Combination: the RMS part alone, or the
// per-symbol pass followed by the worst case, the percentile and the count
// that the combination asks for, in that order.
template <int Kind, int Combination, class Load>
void runMeasurementStep(const MeasurementFields& f, const Load& load) {
    if constexpr (Combination == kMeasurementOnly) {
        if constexpr (Kind == kEvmByReference) rmsEvmByReference(f, load);
        if constexpr (Kind == kEvmByPower) rmsEvmByPower(f, load);
        if constexpr (Kind == kMer) rmsMer(f, load);
    } else {
        if constexpr (Kind == kEvmByReference) perSymbolEvmByReference(f, load);
        if constexpr (Kind == kEvmByPower) perSymbolEvmByPower(f, load);
        if constexpr (Kind == kMer) perSymbolMer(f, load);
        if constexpr (hasWorstCase(Combination)) {
            if constexpr (Kind == kMer) {
                minPerSymbol(f);
            } else {
                maxPerSymbol(f);
            }
        }
        if constexpr (hasPercentile(Combination)) updatePercentile(f);
        if constexpr (hasSymbolCount(Combination)) countSymbols(f);
    }
}

}  // namespace evmmer
