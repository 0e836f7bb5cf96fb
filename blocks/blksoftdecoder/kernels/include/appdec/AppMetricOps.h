// The metric operations of the APP decoder, for double and single metrics:
// combining an accumulator with a new metric (true APP, max*, max), the
// logarithm with a floor, normalisation and the max* input rounding.
//
// Single precision: exp and log are evaluated in double on the widened value
// and rounded to single; every other operation stays in single. The
// generated code computes the same values in the same order.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

enum AppAlgorithm : std::int32_t {
    kTrueApp = 1,
    kMaxStar = 2,
    kMax = 3,
};

// Start of every max and max* accumulator, value of unreachable states.
template <class T>
constexpr T kMinusInf = static_cast<T>(-1e30);
// Lower bound of the value that normalisation subtracts.
template <class T>
constexpr T kNormFloor = static_cast<T>(-32768.0);

// The constants of the chosen algorithm, read from the run-time parameters.
template <class T>
struct AppMetricRules {
    std::int32_t algorithm = kMax;
    const T* maxStarTable = nullptr;     // max*: correction table
    std::int32_t maxStarTableLength = 0; // max*: entries in use
    T intMax = 0;                        // true APP: exponent clamp
    T floor = 0;                         // true APP: smallest logarithm
    T intMaxExp = 0;                     // exp(intMax)
    T floorExp = 0;                      // exp(floor)
};

template <class T>
inline T widenedExp(T x) {
    return static_cast<T>(std::exp(static_cast<double>(x)));
}

template <class T>
inline T widenedLog(T x) {
    return static_cast<T>(std::log(static_cast<double>(x)));
}

// The first operand on a tie.
template <class T>
inline T maxMetric(T a, T b) {
    return a >= b ? a : b;
}

// max(a, b) plus the table entry of the truncated difference while the
// difference is below the table length.
template <class T>
inline T maxStarMetric(const AppMetricRules<T>& r, T a, T b) {
    const T delta = maxMetric(a - b, b - a);
    T m = maxMetric(a, b);
    if (delta < static_cast<T>(r.maxStarTableLength)) {
        m += r.maxStarTable[static_cast<std::int32_t>(delta)];
    }
    return m;
}

// acc + exp(x) with x clamped to +-intMax. A single-precision sum saturates
// at the largest finite single (a sum of a few dozen clamped terms would
// overflow), so the ratios stay finite; a double sum never reaches it.
template <class T>
inline T trueAppSum(const AppMetricRules<T>& r, T acc, T x) {
    T sum;
    if (x > r.intMax) {
        sum = acc + r.intMaxExp;
    } else if (x < -r.intMax) {
        T one = static_cast<T>(1);
        one /= r.intMaxExp;
        sum = acc + one;
    } else {
        sum = acc + widenedExp(x);
    }
    if constexpr (std::is_same_v<T, float>) {
        if (sum > std::numeric_limits<float>::max()) {
            sum = std::numeric_limits<float>::max();
        }
    }
    return sum;
}

template <class T, std::int32_t Alg>
inline T combineMetric(const AppMetricRules<T>& r, T acc, T x) {
    if constexpr (Alg == kMax) {
        return maxMetric(acc, x);
    } else if constexpr (Alg == kMaxStar) {
        return maxStarMetric(r, acc, x);
    } else {
        return trueAppSum(r, acc, x);
    }
}

// floor for a sum at or below exp(floor), else its logarithm.
template <class T>
inline T logWithFloor(const AppMetricRules<T>& r, T v) {
    return v <= r.floorExp ? r.floor : widenedLog(v);
}

// Subtracts the largest value, searched from -32768, from every value.
template <class T>
inline void normalizeMetrics(T* v, std::int64_t count) {
    T m = kNormFloor<T>;
    for (std::int64_t i = 0; i < count; ++i) {
        m = maxMetric(m, v[i]);
    }
    for (std::int64_t i = 0; i < count; ++i) {
        v[i] -= m;
    }
}

// Half away from zero: floor(|x| + 0.5) with the sign of x (-0 for small
// negative x).
template <class T>
inline T roundToInteger(T x) {
    T tmp = std::fabs(x);
    tmp = std::floor(static_cast<T>(tmp + static_cast<T>(0.5)));
    return x < 0 ? -tmp : tmp;
}
