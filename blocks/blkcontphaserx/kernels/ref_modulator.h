// The demodulator's reference modulator: one real value per symbol (a
// bipolar symbol value times its modulation index) through a polyphase
// frequency-pulse filter, scaled by 1/sps and integrated into a phase, gives
// sps unit-magnitude complex samples. Its state lives in work vectors that
// the view points at.
#pragma once

#include <cmath>
#include <cstdint>

#include "callbackbridge/types.h"

namespace cpm {

// Arithmetic of a member: the double member computes in double; the single
// member keeps single work vectors and sums, and evaluates the remainder,
// cosine and sine in double on the widened value, narrowed back (modulus:
// the single 2 pi widened, 6.2831854820251465).
template <class Real>
struct RealTraits;

template <>
struct RealTraits<double> {
    using Complex = creal_T;
    static constexpr double kTwoPiModulus = 6.283185307179586;
    static double wrap(double x) { return std::fmod(x, kTwoPiModulus); }
    static double cosine(double x) { return std::cos(x); }
    static double sine(double x) { return std::sin(x); }
};

template <>
struct RealTraits<float> {
    using Complex = creal32_T;
    static constexpr double kTwoPiModulus = 6.2831854820251465;
    static float wrap(float x) { return static_cast<float>(std::fmod(static_cast<double>(x), kTwoPiModulus)); }
    static float cosine(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
    static float sine(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
};

// The work vectors and values the reference modulator reads and writes.
template <class Real>
struct RefModView {
    using Complex = typename RealTraits<Real>::Complex;
    std::int32_t sps = 1;
    std::int32_t pulseLength = 1;  // L
    const Real* filter = nullptr;  // FILTER_ARG, rows x sps, column by column
    std::int32_t filterRows = 2;   // R = element count / sps (at least 2)
    Real* tapRing = nullptr;       // TapDLineBuff
    std::int32_t tapRingWidth = 1;  // its registered width
    std::int32_t* tapIdx = nullptr;
    Real* outBuff = nullptr;       // 2 sps
    std::int32_t* wrIdx = nullptr;
    std::int32_t* rdIdx = nullptr;
    Real* phVect = nullptr;        // 2 sps, first sps used
    Real* phState = nullptr;
    Real* modInVec = nullptr;      // L - 1 (L > 1 only)
    Complex* modOutVec = nullptr;  // sps
};

// Ring positions to 0; filter ring and output ring zeroed.
template <class Real>
void refModReset(const RefModView<Real>& v) {
    *v.tapIdx = 0;
    *v.wrIdx = 0;
    *v.rdIdx = 0;
    for (std::int32_t i = 0; i < 2 * v.sps; ++i) {
        v.outBuff[i] = Real(0);
    }
    for (std::int32_t i = 0; i < v.tapRingWidth; ++i) {
        v.tapRing[i] = Real(0);
    }
}

// One symbol through the pulse filter: its sps frequency samples in phVect.
template <class Real>
void refModFilter(const RefModView<Real>& v, const Real* input) {
    const Real x = *input;
    const std::int32_t sps = v.sps;
    const std::int32_t rows = v.filterRows;
    const std::int32_t taps = rows - 1;
    const std::int32_t t = *v.tapIdx;
    for (std::int32_t k = 0; k < sps; ++k) {
        const Real* column = v.filter + static_cast<std::int64_t>(k) * rows;
        Real sum = column[0] * x;
        std::int32_t pos = t;  // (t - j + 1) mod K for j = 1: newest previous input
        for (std::int32_t j = 1; j <= taps; ++j) {
            sum += column[j] * v.tapRing[pos];
            pos = pos == 0 ? taps - 1 : pos - 1;
        }
        v.outBuff[(*v.wrIdx)++] = sum;
    }
    const std::int32_t next = (t + 1) % taps;
    v.tapRing[next] = x;
    *v.tapIdx = next;
    if (*v.wrIdx >= 2 * sps) {
        *v.wrIdx = 0;
    }
    const Real scale = static_cast<Real>(sps);
    for (std::int32_t k = 0; k < sps; ++k) {
        v.phVect[k] = v.outBuff[*v.rdIdx + k] / scale;
    }
    *v.rdIdx += sps;
    if (*v.rdIdx >= 2 * sps) {
        *v.rdIdx = 0;
    }
}

// phVect's frequency samples into wrapped phases and sps output samples;
// each sample carries the phase before its own frequency sample.
template <class Real>
void refModIntegrate(const RefModView<Real>& v, typename RealTraits<Real>::Complex* y) {
    using Traits = RealTraits<Real>;
    Real phase = *v.phState;
    for (std::int32_t k = 0; k < v.sps; ++k) {
        const Real f = v.phVect[k];
        const Real wrapped = Traits::wrap(phase);
        phase += f;
        v.phVect[k] = wrapped;
        y[k].re = Traits::cosine(wrapped);
        y[k].im = Traits::sine(wrapped);
    }
    *v.phState = phase;
}

// Leaves the memory values' contributions in the filter ring (fed oldest
// first: memory[L - 2] first, memory[0] last) and sets the phase to start.
template <class Real>
void refModPrime(const RefModView<Real>& v, const Real* memory, const Real* start) {
    for (std::int32_t k = 0; k < v.sps; ++k) {
        v.phVect[k] = Real(0);
    }
    *v.phState = Real(0);
    const std::int32_t memoryLength = v.pulseLength - 1;
    if (memoryLength > 0) {
        for (std::int32_t k = 0; k < memoryLength; ++k) {
            v.modInVec[k] = memory[memoryLength - 1 - k];
        }
        for (std::int32_t k = 0; k < memoryLength; ++k) {
            refModFilter(v, &v.modInVec[k]);
            refModIntegrate(v, v.modOutVec);
        }
    }
    *v.phState = *start;
}

}  // namespace cpm
