// A clean MSK stream for the timing-recovery tests: continuous phase,
// modulation index 0.5 (the phase moves by +-pi/2 linearly over each symbol),
// N samples per symbol, delayed by a fractional number of samples, with
// complex Gaussian noise.
#pragma once

#include <complex>
#include <vector>

namespace msk_test {

// Bits +-1 from a fixed seed.
std::vector<int> mskBits(int count, unsigned seed);

// exp(j phi((s - delay) / N)) for s = 0 .. count N - 1, phi(t) the MSK phase
// of the bits (0 before the first symbol), plus noise of the given variance
// per complex sample.
std::vector<std::complex<double>> mskSignal(const std::vector<int>& bits, int n, double delay, double noiseVariance,
                                            unsigned seed);

}  // namespace msk_test
