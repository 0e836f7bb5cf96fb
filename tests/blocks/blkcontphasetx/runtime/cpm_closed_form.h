// Closed-form CPM for the tests: phase pulses q (rectangular, raised cosine,
// Gaussian integrated numerically), the polyphase coefficients built from a
// q, and the phase of output sample n from the symbols, indices and
// prehistory (T = 1).
#pragma once

#include <cmath>
#include <algorithm>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace cpmref {

constexpr double kPi = 3.141592653589793;

using PhasePulse = std::function<double(double)>;  // q(t): 0 before 0, 1/2 after L

// LREC: q(t) = t / (2L) on [0, L].
inline PhasePulse rectangular(int l) {
    return [l](double t) { return t <= 0 ? 0.0 : t >= l ? 0.5 : t / (2.0 * l); };
}

// LRC: q(t) = t / (2L) - sin(2 pi t / L) / (4 pi) on [0, L].
inline PhasePulse raisedCosine(int l) {
    return [l](double t) {
        return t <= 0 ? 0.0 : t >= l ? 0.5 : t / (2.0 * l) - std::sin(2.0 * kPi * t / l) / (4.0 * kPi);
    };
}

// The Gaussian frequency pulse of bandwidth-time product bt, truncated to
// L symbols and integrated on a fine grid (Simpson), scaled to end at 1/2.
inline PhasePulse gaussian(double bt, int l) {
    const int steps = 2000 * l;  // even
    const double dt = static_cast<double>(l) / steps;
    const double c = 2.0 * kPi * bt / std::sqrt(std::log(2.0));
    auto g = [&](double t) {
        const double u = t - l / 2.0;
        return 0.5 * (std::erfc(-c * (u + 0.5) / std::sqrt(2.0)) - std::erfc(-c * (u - 0.5) / std::sqrt(2.0))) / 2.0;
    };
    std::vector<double> q(static_cast<std::size_t>(steps) + 1, 0.0);
    for (int i = 2; i <= steps; i += 2) {
        const double t = (i - 2) * dt;
        q[static_cast<std::size_t>(i)] =
            q[static_cast<std::size_t>(i) - 2] + dt / 3.0 * (g(t) + 4.0 * g(t + dt) + g(t + 2.0 * dt));
        q[static_cast<std::size_t>(i) - 1] = q[static_cast<std::size_t>(i) - 2] + dt / 2.0 * (g(t) + g(t + dt));
    }
    const double scale = 0.5 / q.back();
    return [q, dt, scale, l, steps](double t) {
        if (t <= 0) return 0.0;
        if (t >= l) return 0.5;
        const double x = t / dt;
        const int i = static_cast<int>(x);
        if (i >= steps) return 0.5;
        const double f = x - i;
        return scale * (q[static_cast<std::size_t>(i)] * (1.0 - f) + q[static_cast<std::size_t>(i) + 1] * f);
    };
}

// C[t, c] = 2 pi sps (q(t + (c + 1) / sps) - q(t + c / sps)), L rows (at
// least two, the second zero for L = 1) and sps columns, as a host-array
// literal at full precision.
inline std::string coefficientLiteral(const PhasePulse& q, int l, int sps) {
    std::string s = "[";
    char buf[40];
    const int rows = l < 2 ? 2 : l;
    for (int t = 0; t < rows; ++t) {
        for (int c = 0; c < sps; ++c) {
            const double v = 2.0 * kPi * sps * (q(t + (c + 1.0) / sps) - q(t + static_cast<double>(c) / sps));
            std::snprintf(buf, sizeof buf, "%.17g", v);
            s += buf;
            s += c + 1 < sps ? " " : "";
        }
        s += t + 1 < rows ? "; " : "]";
    }
    return s;
}

// The phase at time x (in symbols) of symbols a[0..] with indices h cycled
// from h[0], after a prehistory pre (pre[0] the symbol just before a[0],
// one value standing for all L - 1): phi0 + 2 pi sum_i h_i a_i
// (q(x - i) - q(-i)), the prehistory symbols i < 0 with h[i mod nH].
// Symbols L or more back contribute h_i a_i / 2 each, kept as prefix sums.
class PhaseReference {
public:
    PhaseReference(PhasePulse q, int l, std::vector<double> a, std::vector<double> h, std::vector<double> pre,
                   double phi0)
        : q_(std::move(q)), l_(l), a_(std::move(a)), h_(std::move(h)), pre_(std::move(pre)), phi0_(phi0) {
        prefix_.push_back(0.0);
        for (std::size_t i = 0; i < a_.size(); ++i) prefix_.push_back(prefix_.back() + 0.5 * scaled(static_cast<int>(i)));
    }

    double operator()(double x) const {
        const int last = std::min(static_cast<int>(std::floor(x)), static_cast<int>(a_.size()) - 1);
        const int first = std::max(0, last - l_);
        double sum = prefix_[static_cast<std::size_t>(first)];
        for (int i = -(l_ - 1); i < 0 && i <= last; ++i) sum += scaled(i) * (q_(x - i) - q_(-i));
        for (int i = first; i <= last; ++i) sum += scaled(i) * (q_(x - i) - q_(-i));
        return phi0_ + 2.0 * kPi * sum;
    }

private:
    double scaled(int i) const {
        const int nh = static_cast<int>(h_.size());
        double symbol = 0.0;
        if (i < 0) {
            symbol = pre_.size() == 1 ? pre_[0] : pre_[static_cast<std::size_t>(-i - 1)];
        } else {
            symbol = a_[static_cast<std::size_t>(i)];
        }
        return h_[static_cast<std::size_t>(((i % nh) + nh) % nh)] * symbol;
    }

    PhasePulse q_;
    int l_;
    std::vector<double> a_, h_, pre_;
    double phi0_;
    std::vector<double> prefix_;  // prefix_[i]: the sum of h_j a_j / 2 for 0 <= j < i
};

}  // namespace cpmref
