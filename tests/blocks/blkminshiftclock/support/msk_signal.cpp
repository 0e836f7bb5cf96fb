/*
 * Generates repeatable random +-1 symbols and turns them into a noisy continuous-phase signal,
 * summing the phase of finished symbols and adding a linear ramp for the current one.
 */
#include "msk_signal.h"

#include <cmath>
#include <numbers>
#include <random>

namespace msk_test {

std::vector<int> mskBits(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> bit(0, 1);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(bit(rng) ? 1 : -1);
    }
    return out;
}

std::vector<std::complex<double>> mskSignal(const std::vector<int>& bits, int n, double delay, double noiseVariance,
                                            unsigned seed) {
    std::mt19937 rng(seed);
    // The variance is that of a complex sample, so each of its two parts gets half.
    std::normal_distribution<double> noise(0.0, std::sqrt(noiseVariance / 2.0));
    std::vector<std::complex<double>> out;
    const std::size_t count = bits.size() * static_cast<std::size_t>(n);
    // The phase of the finished symbols, and how many there are.
    double base = 0.0;
    std::size_t done = 0;
    for (std::size_t s = 0; s < count; ++s) {
        const double t = (static_cast<double>(s) - delay) / n;
        // Closes the symbols that ended by time t: with n = 4 and no delay, s = 4 gives t = 1 and
        // adds the first symbol's quarter turn. Testing t > 0 first keeps a negative floor from
        // being cast to an unsigned type.
        while (t > 0.0 && done + 1 <= static_cast<std::size_t>(std::floor(t)) && done < bits.size()) {
            base += std::numbers::pi / 2.0 * bits[done];
            ++done;
        }
        double phase = base;
        if (t > 0.0 && done < bits.size()) {
            phase += std::numbers::pi / 2.0 * bits[done] * (t - static_cast<double>(done));
        }
        out.push_back(std::polar(1.0, phase) + std::complex<double>(noise(rng), noise(rng)));
    }
    return out;
}

}  // namespace msk_test
