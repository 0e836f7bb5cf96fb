// The MSK timing-error detector and symbol writer, for the shared step
// routines. The detector works on squared samples one sample before and after
// the symbol points: with A, V one sample before and after symbol i and Wv, B
// one sample before and after symbol i + 1,
//   e_i = Re{A^2 conj(Wv^2)} - Re{V^2 conj(B^2)},
// negated when dialog parameter 3 is 2. Every operation is in T, in the order
// the generated code repeats.
#pragma once

#include <cstdint>

#include "timrec/phase_update.h"
#include "timrec/sample_history.h"
#include "timrec/timrec_params.h"

namespace minshiftclock {

using timrec::Complex;

// Dialog parameter 3: 1 keeps the error's sign, 2 negates it.
inline constexpr int kNegateError = 2;

// Re{P^2 conj(Q^2)} = (Re P^2 - Im P^2)(Re Q^2 - Im Q^2) + 4 Re Q Im Q Re P Im P,
// the four-fold product evaluated from the left starting with 4 Re Q.
template <class T>
T squaredProduct(const Complex<T>& p, const Complex<T>& q) {
    return (p.re * p.re - p.im * p.im) * (q.re * q.re - q.im * q.im) +
           static_cast<T>(4) * q.re * q.im * p.re * p.im;
}

// y((((T)symbol + offset) + tau) N).
template <class T>
Complex<T> pointAt(const Complex<T>* x, std::int32_t n, std::int32_t length, std::int32_t symbol, T offset, T tau) {
    const T t = ((static_cast<T>(symbol) + offset) + tau) * static_cast<T>(n);
    return timrec::interpolate<T>(x, n, length, t);
}

// Over K symbols, updating tau[3 .. K + 2] from tau[0 .. K + 1].
template <class T>
void detectMskTimingError(bool negate, std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length,
                          T gain, T* tau, const Complex<T>* x) {
    const T u = static_cast<T>(1) / static_cast<T>(samplesPerSymbol);
    const T sign = negate ? static_cast<T>(-1) : static_cast<T>(1);
    timrec::runDetectorLoop<T>(symbols, 3, gain, tau, [&](std::int32_t i) {
        const Complex<T> a = pointAt<T>(x, samplesPerSymbol, length, i, -u, tau[i]);
        const Complex<T> w = pointAt<T>(x, samplesPerSymbol, length, i + 1, -u, tau[i + 1]);
        const Complex<T> v = pointAt<T>(x, samplesPerSymbol, length, i, u, tau[i + 1]);
        const Complex<T> b = pointAt<T>(x, samplesPerSymbol, length, i + 1, u, tau[i + 2]);
        return (squaredProduct<T>(a, w) - squaredProduct<T>(v, b)) * sign;
    });
}

// The linear block's writer; the sample form reads one symbol newer, in the
// window [0, N) of positions instead of [-N, 0).
template <class T>
void writeMskSymbolOutputs(bool sampleBased, std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length,
                           const T* tau, const Complex<T>* x, Complex<T>* out0, T* out1) {
    const std::int32_t windowEnd = sampleBased ? length - samplesPerSymbol : length;
    timrec::writeSymbolOutputs<T>(symbols, samplesPerSymbol, length, windowEnd, tau, x, out0, out1);
}

// What the shared step routines need of the MSK block.
struct MskPolicy {
    static constexpr int kCarried = 3;

    template <class T>
    static void detect(SysObjAdaptorSFun* block, std::int32_t symbols, std::int32_t samplesPerSymbol,
                       std::int32_t length, T gain, T* tau, const Complex<T>* x) {
        detectMskTimingError<T>(timrec::readChoice(block) == kNegateError, symbols, samplesPerSymbol, length, gain,
                                tau, x);
    }

    template <class T>
    static void write(bool sampleBased, std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length,
                      const T* tau, const Complex<T>* x, Complex<T>* out0, T* out1) {
        writeMskSymbolOutputs<T>(sampleBased, symbols, samplesPerSymbol, length, tau, x, out0, out1);
    }
};

}  // namespace minshiftclock
