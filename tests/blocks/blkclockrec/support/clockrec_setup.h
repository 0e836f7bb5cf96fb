// Models of one timing-recovery block (linear or MSK) between sources and
// sinks, and a clean pulse-shaped QPSK stream with a known fractional delay.
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace clockrec_test {

struct ClockRecSetup {
    std::string block = "blkclockrec";  // or blkminshiftclock
    std::string N = "4";
    std::string gain = "0.02";
    int resetMode = 1;
    std::string detector = "1";
    int frameSamples = 8;  // W: 1 is the sample-based form
    int dataType = 0;      // 0 double, 1 single
    int resetType = 0;     // reset input: 0 double, 8 boolean
};

std::vector<std::string> dialog(const ClockRecSetup& s);

// src (and rst in reset mode 3) -> rec -> sym (output 0), phase (output 1).
std::unique_ptr<sim::Model> clockRecModel(const ClockRecSetup& s, const std::vector<std::complex<double>>& samples,
                                          const std::vector<double>& resets = {});

// QPSK symbols (+-1 +-j)/sqrt(2) from a fixed seed.
std::vector<std::complex<double>> qpskSymbols(int count, unsigned seed);

// The symbols shaped by raised-cosine pulses (roll-off 0.5, N samples per
// symbol, truncated to +-8 symbols), symbol k peaking at sample k N + delay,
// with complex Gaussian noise of the given variance per sample.
std::vector<std::complex<double>> shapedSignal(const std::vector<std::complex<double>>& symbols, int n, double delay,
                                               double noiseVariance, unsigned seed);

// The id of the error model.initialize() raises, "" when none.
std::string initializeError(sim::Model& model);

// What the two sinks collected.
std::vector<std::complex<double>> symbolsOut(sim::Model& m);
std::vector<double> phasesOut(sim::Model& m);

}  // namespace clockrec_test
