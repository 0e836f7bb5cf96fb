// The AWGN channel in the simulator: a signal source "x", a noise source
// "n", a variance source "v" (mode 5, or when asked for), the channel "awgn"
// and a sink "y".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"

struct NoiseSetup {
    // Dialog literals by index: mode, Eb/No, Es/No, SNR, bits per symbol,
    // power, symbol period, variance, channel layout, seed.
    std::vector<std::string> params = {"2", "0", "0", "0", "1", "1", "1", "1", "1", "0"};
    int rows = 4;       // N (frame-based column channels) or elements
    int channels = 2;   // C
    bool frameBased = true;
    bool complex = false;
    int dataType = 0;
    double period = 1.0;
    int steps = 1;
    std::vector<double> x, xi, n, ni;  // values (cycled when short)
    std::vector<double> variance;      // the variance input; empty: none
    int varianceWidth = 0;             // 0: C
    bool triggered = false;

    NoiseSetup& set(int index, const std::string& literal) {
        params[static_cast<size_t>(index)] = literal;
        return *this;
    }
};

std::unique_ptr<sim::Model> noiseModel(const NoiseSetup& s);

// Runs the model; the first block error, "" when none.
std::string runNoise(sim::Model& model, int steps);

// A literal row vector of values.
std::string rowLiteral(const std::vector<double>& v);
