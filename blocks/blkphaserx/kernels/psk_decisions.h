// The hard decisions of the M-PSK demodulator on a sample (u, v) already in
// its standard frame. Comparisons are IEEE comparisons in the order given, so
// NaN components get a valid symbol too. A sample on a boundary goes to the
// region that begins there counter-clockwise; the origin gives 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/param_helpers.h"

// Region u > 0 is 0, u < 0 is 1; on the imaginary axis 1, the origin 0.
template <class T>
inline std::int32_t bpskDecision(T u, T v) {
    if (u > 0) return 0;
    if (u < 0) return 1;
    return v == 0 ? 0 : 1;
}

// Labels of the quadrants [0, pi/2), [pi/2, pi), [pi, 3pi/2), [3pi/2, 2pi)
// are L1 .. L4; the origin gives 0 whatever the labels.
template <class T>
inline std::int32_t qpskQuadrantDecision(T u, T v, int L1, int L2, int L3, int L4) {
    if (u > 0) return v >= 0 ? L1 : L4;
    if (u < 0) return v <= 0 ? L3 : L2;
    if (v < 0) return L4;
    if (v == 0) return 0;
    return L2;
}

// Nearest of M points at 2 pi m / M: t = atan2(v, u) * M / 2 pi rounded half
// away from zero, + M when negative. NaN gives index 0 (the saturating
// conversion), so the index always lies in 0 .. M - 1.
inline std::int32_t mpskNearestIndex(double u, double v, std::int32_t M) {
    const double t = std::atan2(v, u) * static_cast<double>(M) / 6.283185307179586;
    const double r = t < 0 ? std::ceil(t - 0.5) : std::floor(t + 0.5);
    std::int32_t i = truncateDialogValue(r);
    if (i < 0) i += M;
    return i;
}

// Single form: atan2 in double on the widened components, rounded to single;
// the rest in single precision except ceil and floor.
inline std::int32_t mpskNearestIndex(float u, float v, std::int32_t M) {
    const float angle = static_cast<float>(std::atan2(static_cast<double>(v), static_cast<double>(u)));
    const float t = angle * static_cast<float>(M) / 6.2831854820251465f;
    const double r = t < 0 ? std::ceil(static_cast<double>(t - 0.5f)) : std::floor(static_cast<double>(t + 0.5f));
    std::int32_t i = truncateDialogValue(static_cast<float>(r));
    if (i < 0) i += M;
    return i;
}

// 8-PSK from the sample in two frames: (qRe, qIm) with symbol 0's sector at
// [0, pi/4), (sRe, sIm) turned a further pi/4.
template <class T>
inline std::int32_t psk8Decision(T qRe, T qIm, T sRe, T sIm) {
    if (qRe > 0) {
        if (qIm < 0) return sIm < 0 ? 6 : 7;
        return sRe > 0 ? 0 : 1;
    }
    if (qRe < 0) {
        if (qIm > 0) return sIm > 0 ? 2 : 3;
        return sRe < 0 ? 4 : 5;
    }
    if (qRe == 0 && qIm == 0) return 0;
    return qIm < 0 ? 6 : 2;
}
