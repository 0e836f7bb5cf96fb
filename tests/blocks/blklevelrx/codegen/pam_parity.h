// Models of the M-PAM demodulator for parity runs of its generated code: a
// complex source of test samples (random values, the half-way points of the
// levels, signed zeros, infinities, NaN, huge values; for an integer or
// fixed-point input its extremes), the demodulator and a sink.
#pragma once

#include <emit/sim_parity.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace pamtest {

struct Config {
    std::string name;
    int M = 4;
    int form = 2;                  // 1 bits, 2 integers
    int mapping = 1;               // 1 binary, 2 Gray
    int normalisation = 1;         // 1 minimum distance, 2 average power, 3 peak power
    std::string norm = "2";        // the value of that parameter
    std::string popup = "1";       // output data type popup of the form
    int inputType = 0;             // 0 double, 1 single, 2 int8, 4 int16, 6 int32, or a fixed-point id
    int productMode = 1;           // 1 internal rule, 2 word length below
    int productWordLength = 16;
    int roundingPopup = 1;         // 1 .. 7
    int overflowPopup = 1;         // 1 wrap, 2 saturate
    int sumMode = 1;               // 1 internal rule, 2 as the product, 3 word length below
    int sumWordLength = 16;
    std::vector<double> samples;   // real parts; empty: the defaults of the input type
    std::vector<int> variableSizes;
    bool oneDimensional = false;
};

inline constexpr int kFrame = 16;

// The real parts of a run (the defaults for the config's input type).
std::vector<double> samplesFor(const Config& c);
std::unique_ptr<sim::Model> pamModel(const Config& c);
// A parity run over every frame of the samples; the first difference (not
// found on agreement).
emit::Difference parityOf(const Config& c);
// The generated source of a configuration.
std::string sourceOf(const Config& c);
// The generated outputs after one frame of the given samples (the parity
// run of that frame must agree), as doubles.
std::vector<double> generatedOutputsOf(Config c, const std::vector<double>& samples);

}  // namespace pamtest
