// The three timing-error detectors of the linear block, for symbol i of a
// step, from the history x (L samples, N per symbol) and the estimates tau.
// Each returns e_i; the loop (timrec::runDetectorLoop) turns it into
// tau[i + 2]. Every operation is in T, in the order the generated code repeats.
#pragma once

#include <cstdint>

#include "timrec/phase_update.h"
#include "timrec/sample_history.h"
#include "timrec/timrec_params.h"

namespace clockrec {

using timrec::Complex;

// Detector choices of dialog parameter 3; any other value runs none.
inline constexpr int kDetectorMidpoint = 1;
inline constexpr int kDetectorEarlyLate = 2;
inline constexpr int kDetectorSign = 3;

template <class T>
struct DetectorInput {
    std::int32_t samplesPerSymbol;
    std::int32_t length;
    const T* tau;
    const Complex<T>* x;

    // y(((T)symbol + shift + tau[estimate]) N), shift added first when not 0.
    Complex<T> at(std::int32_t symbol, T shift, std::int32_t estimate, bool shifted) const {
        const T base = shifted ? static_cast<T>(symbol) + shift : static_cast<T>(symbol);
        const T t = (base + tau[estimate]) * static_cast<T>(samplesPerSymbol);
        return timrec::interpolate<T>(x, samplesPerSymbol, length, t);
    }
};

template <class T>
T signOf(T v) {
    return v < static_cast<T>(0) ? static_cast<T>(-1) : static_cast<T>(1);
}

// Midpoint: Re{(a - b) conj(m)}.
template <class T>
T midpointError(const DetectorInput<T>& in, std::int32_t i) {
    const Complex<T> a = in.at(i, 0, i, false);
    const Complex<T> b = in.at(i + 1, 0, i + 1, false);
    const Complex<T> m = in.at(i + 1, static_cast<T>(-0.5), i, true);
    return (a.re - b.re) * m.re + (a.im - b.im) * m.im;
}

// Early-late: Re{(l - r) conj(c)}.
template <class T>
T earlyLateError(const DetectorInput<T>& in, std::int32_t i) {
    const Complex<T> c = in.at(i + 1, 0, i + 1, false);
    const Complex<T> l = in.at(i + 1, static_cast<T>(0.5), i + 1, true);
    const Complex<T> r = in.at(i + 1, static_cast<T>(-0.5), i, true);
    return (l.re - r.re) * c.re + (l.im - r.im) * c.im;
}

// Sign-based: Re{conj(sgn a) b} - Re{conj(sgn b) a}, sgn per part.
template <class T>
T signError(const DetectorInput<T>& in, std::int32_t i) {
    const Complex<T> a = in.at(i, 0, i, false);
    const Complex<T> b = in.at(i + 1, 0, i + 1, false);
    return (signOf(a.re) * b.re + signOf(a.im) * b.im) - (signOf(b.re) * a.re + signOf(b.im) * a.im);
}

// Each detector over K symbols, updating tau[2 .. K + 1].
template <class T>
void detectTimingError1(std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length, T gain, T* tau,
                        const Complex<T>* x) {
    const DetectorInput<T> in{samplesPerSymbol, length, tau, x};
    timrec::runDetectorLoop<T>(symbols, 2, gain, tau, [&](std::int32_t i) { return midpointError(in, i); });
}

template <class T>
void detectTimingError2(std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length, T gain, T* tau,
                        const Complex<T>* x) {
    const DetectorInput<T> in{samplesPerSymbol, length, tau, x};
    timrec::runDetectorLoop<T>(symbols, 2, gain, tau, [&](std::int32_t i) { return earlyLateError(in, i); });
}

template <class T>
void detectTimingError3(std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length, T gain, T* tau,
                        const Complex<T>* x) {
    const DetectorInput<T> in{samplesPerSymbol, length, tau, x};
    timrec::runDetectorLoop<T>(symbols, 2, gain, tau, [&](std::int32_t i) { return signError(in, i); });
}

// The detector that dialog parameter 3 chooses; any other value runs none.
template <class T>
void detectTimingError(int choice, std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length, T gain,
                       T* tau, const Complex<T>* x) {
    switch (choice) {
        case kDetectorMidpoint:
            detectTimingError1<T>(symbols, samplesPerSymbol, length, gain, tau, x);
            break;
        case kDetectorEarlyLate:
            detectTimingError2<T>(symbols, samplesPerSymbol, length, gain, tau, x);
            break;
        case kDetectorSign:
            detectTimingError3<T>(symbols, samplesPerSymbol, length, gain, tau, x);
            break;
        default:
            break;
    }
}

// What the shared step routines need of the linear block.
struct LinearPolicy {
    static constexpr int kCarried = 2;

    template <class T>
    static void detect(SysObjAdaptorSFun* block, std::int32_t symbols, std::int32_t samplesPerSymbol,
                       std::int32_t length, T gain, T* tau, const Complex<T>* x) {
        detectTimingError<T>(timrec::readChoice(block), symbols, samplesPerSymbol, length, gain, tau, x);
    }

    template <class T>
    static void write(bool, std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length, const T* tau,
                      const Complex<T>* x, Complex<T>* out0, T* out1) {
        timrec::writeSymbolOutputs<T>(symbols, samplesPerSymbol, length, length, tau, x, out0, out1);
    }
};

}  // namespace clockrec
