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

// Gaussian frequency pulse of bandwidth-time product bt, truncated to L
// symbols around its centre and scaled so that q(L) = 1/2 exactly. q is the
// integral of g by Simpson's rule on 400 intervals per symbol.
inline Pulse gaussian(int l, double bt) {
    const double alpha = 2.0 * kPi * bt / std::sqrt(std::log(2.0));
    auto tail = [](double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); };
    auto g = [=](double t) {
        const double c = t - 0.5 * l;
        return 0.5 * (tail(alpha * (c - 0.5)) - tail(alpha * (c + 0.5)));
    };
    auto integral = [=](double t) {
        const int n = 2 * static_cast<int>(std::ceil(200.0 * t) + 1);
        const double step = t / n;
        double sum = g(0.0) + g(t);
        for (int i = 1; i < n; ++i) {
            sum += (i % 2 == 1 ? 4.0 : 2.0) * g(i * step);
        }
        return sum * step / 3.0;
    };
    const double scale = 0.5 / integral(static_cast<double>(l));
    return [=](double t) { return t <= 0.0 ? 0.0 : t >= l ? 0.5 : scale * integral(t); };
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
