// The phase/frequency offset block in the simulator: a signal source "x",
// with the frequency from the port a source "f", the block "shift" and a
// sink "y".
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"

struct OffsetSetup {
    // Dialog literals: phase in degrees, frequency from the port, frequency in hertz.
    std::vector<std::string> params = {"0", "0", "0"};
    std::vector<int> dims = {4, 1};  // R x C of input 0 (one entry: one-dimensional)
    bool complex = false;
    int dataType = 0;
    double period = 1.0;
    std::vector<double> x, xi;   // values (cycled); empty: 1 + 0.1 i
    std::vector<int> freqDims;   // the frequency input, when from the port
    std::vector<double> freq;    // its values (constant)
    int freqType = -1;           // -1: dataType

    OffsetSetup& set(int index, const std::string& literal) {
        params[static_cast<size_t>(index)] = literal;
        return *this;
    }
};

std::unique_ptr<sim::Model> offsetModel(const OffsetSetup& s);

// Runs the model; the first block error, "" when none.
std::string runOffset(sim::Model& model, int steps);

// The output of "shift" as complex samples.
std::vector<std::complex<double>> offsetOutput(sim::Model& model);
