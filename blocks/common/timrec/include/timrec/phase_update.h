// The first-order loop of the timing estimate: tau_next = e g + tau_prev,
// wrapped into [-0.5, 0.5]. An update that is not finite (a gain or input so
// large that e g overflows) keeps the previous estimate.
#pragma once

#include <cmath>
#include <cstdint>

#include "timrec/sample_history.h"

namespace timrec {

// A value beyond +-0.5 (strictly) goes to fmod(v + 0.5, 1), lifted by 1 when
// below 0, less 0.5; exactly +-0.5 stays.
template <class T>
T wrapPhase(T v) {
    if (std::fabs(v) > static_cast<T>(0.5)) {
        v = std::fmod(v + static_cast<T>(0.5), static_cast<T>(1));
        if (v < static_cast<T>(0)) {
            v = v + static_cast<T>(1);
        }
        v = v - static_cast<T>(0.5);
    }
    return v;
}

template <class T>
T updatePhase(T error, T gain, T previous) {
    const T next = wrapPhase<T>(error * gain + previous);
    return std::isfinite(next) ? next : previous;
}

// Runs `error(i)` for i = 0 .. K-1 and writes tau[i + carried] from
// tau[i + carried - 1]; each error reads estimates written before it.
template <class T, class ErrorFn>
void runDetectorLoop(std::int32_t symbols, int carried, T gain, T* tau, ErrorFn error) {
    for (std::int32_t i = 0; i < symbols; ++i) {
        const T e = error(i);
        tau[i + carried] = updatePhase<T>(e, gain, tau[i + carried - 1]);
    }
}

// The output writer: symbol i read at offset d = N u (u = tau[i], lifted by
// 1 when negative) inside its window, which ends at history element
// windowEnd - i N (L for the linear block; L - N for the MSK block's
// sample form). Output 1 is d.
template <class T>
void writeSymbolOutputs(std::int32_t symbols, std::int32_t samplesPerSymbol, std::int32_t length,
                        std::int32_t windowEnd, const T* tau, const Complex<T>* x, Complex<T>* out0, T* out1) {
    for (std::int32_t i = 0; i < symbols; ++i) {
        const T u = tau[i] < static_cast<T>(0) ? tau[i] + static_cast<T>(1) : tau[i];
        const T d = static_cast<T>(samplesPerSymbol) * u;
        out1[i] = d;
        const T n = std::floor(d);
        const T f = d - n;
        const std::int64_t e = static_cast<std::int64_t>(windowEnd) -
                               static_cast<std::int64_t>(i) * samplesPerSymbol - floorPosition(n) - 1;
        out0[i] = interpolateAt<T>(x, length, e, f);
    }
}

}  // namespace timrec
