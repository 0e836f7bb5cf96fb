// Closed-form CPM in the test: sample n of a symbol stream a_0, a_1, ...
// (with the prehistory a_-1, a_-2, ... before it) carries the phase
//   phi0 + 2 pi sum_i h_i a_i (q(n / sps - i) - q(-i)),
// h_i the modulation indices taken cyclically from position 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <complex>
#include <string>
#include <vector>

#include "cpm_pulses.h"

namespace cpmtest {

struct CpmScheme {
    int m = 2;
    int l = 1;
    int sps = 4;
    int p = 4;
    std::vector<double> h{0.5};
    std::vector<int> prehistory{1};  // element 0 the most recent; one value stands for all
    double phase0 = 0.0;
    Pulse q = rectangular(1);
};

inline std::vector<std::complex<double>> cpmSignal(const CpmScheme& s, const std::vector<int>& symbols) {
    const int memory = s.l - 1;
    const int nh = static_cast<int>(s.h.size());
    auto indexAt = [&](int i) { return s.h[static_cast<std::size_t>(((i % nh) + nh) % nh)]; };
    auto valueAt = [&](int i) {
        if (i >= 0) {
            return symbols[static_cast<std::size_t>(i)];
        }
        const std::size_t back = static_cast<std::size_t>(-i - 1);
        return s.prehistory.size() == 1 ? s.prehistory[0] : s.prehistory[back];
    };
    // q on the sample grid: q(k / sps) for k = 0 .. L sps (1/2 from there on).
    std::vector<double> grid(static_cast<std::size_t>(s.l * s.sps + 1));
    for (std::size_t k = 0; k < grid.size(); ++k) {
        grid[k] = s.q(static_cast<double>(k) / s.sps);
    }
    auto qAt = [&](long k) { return k <= 0 ? 0.0 : k >= static_cast<long>(grid.size()) ? 0.5 : grid[static_cast<std::size_t>(k)]; };
    std::vector<std::complex<double>> out;
    const long count = static_cast<long>(symbols.size());
    double settled = s.phase0;  // symbols whose pulse has ended
    for (long j = 0; j < count; ++j) {
        const long ended = j - s.l;  // its pulse ended at the start of symbol j
        if (ended >= -memory) {
            const int i = static_cast<int>(ended);
            settled += 2.0 * kPi * indexAt(i) * valueAt(i) * (0.5 - qAt(-static_cast<long>(i) * s.sps));
        }
        for (int k = 0; k < s.sps; ++k) {
            const long n = j * s.sps + k;
            double phase = settled;
            for (long i = std::max<long>(-memory, j - s.l + 1); i <= j; ++i) {
                const int ii = static_cast<int>(i);
                phase += 2.0 * kPi * indexAt(ii) * valueAt(ii) * (qAt(n - i * s.sps) - qAt(-i * s.sps));
            }
            out.emplace_back(std::cos(phase), std::sin(phase));
        }
    }
    return out;
}

// Dialog literals of a scheme's filter, indices and prehistory.
inline std::string matrixLiteral(const std::vector<double>& columnMajor, int rows) {
    const int cols = static_cast<int>(columnMajor.size()) / rows;
    std::string text = "[";
    char buf[40];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::snprintf(buf, sizeof buf, "%.17g", columnMajor[static_cast<std::size_t>(r + c * rows)]);
            text += buf;
            text += c + 1 < cols ? " " : "";
        }
        text += r + 1 < rows ? "; " : "";
    }
    return text + "]";
}

template <class T>
std::string vectorLiteral(const std::vector<T>& values) {
    std::string text = "[";
    char buf[40];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(values[i]));
        text += (i ? " " : "") + std::string(buf);
    }
    return text + "]";
}

inline std::string filterLiteral(const CpmScheme& s) {
    return matrixLiteral(pulseFilter<double>(s.q, s.l, s.sps), s.l + 1);
}

}  // namespace cpmtest
