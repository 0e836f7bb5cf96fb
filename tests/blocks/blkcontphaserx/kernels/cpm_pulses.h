// Phase pulses q(t) of CPM (T = 1) and the reference modulator's filter
// built from one: C[t, c] = 2 pi sps (q(t + (c + 1) / sps) - q(t + c / sps)),
// L + 1 rows by sps columns, stored column by column.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace cpmtest {

constexpr double kPi = 3.141592653589793;
using Pulse = std::function<double(double)>;

// Rectangular frequency pulse of L symbols: q rises linearly to 1/2.
inline Pulse rectangular(int l) {
    return [l](double t) { return t <= 0.0 ? 0.0 : t >= l ? 0.5 : t / (2.0 * l); };
}

// Raised-cosine frequency pulse of L symbols.
inline Pulse raisedCosine(int l) {
    return [l](double t) {
        return t <= 0.0 ? 0.0 : t >= l ? 0.5 : t / (2.0 * l) - std::sin(2.0 * kPi * t / l) / (4.0 * kPi);
    };
}

template <class Real>
std::vector<Real> pulseFilter(const Pulse& q, int l, int sps) {
    const int rows = l + 1;
    std::vector<Real> filter(static_cast<std::size_t>(rows * sps));
    for (int c = 0; c < sps; ++c) {
        for (int t = 0; t < rows; ++t) {
            filter[static_cast<std::size_t>(t + c * rows)] =
                static_cast<Real>(2.0 * kPi * sps * (q(t + (c + 1.0) / sps) - q(t + static_cast<double>(c) / sps)));
        }
    }
    return filter;
}

}  // namespace cpmtest
