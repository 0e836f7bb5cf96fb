// Models of the OQPSK demodulator for parity runs of its generated code: a
// complex source of test samples, the demodulator, a sink; single-rate
// frames or one sample per input hit, in single-tasking or multitasking
// runs.
#pragma once

#include <emit/sim_parity.h>

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace oqpsktest {

struct Config {
    std::string name;
    int form = 1;              // 1 bits, 2 integers
    double phase = 0.0;        // radians
    std::string popup = "1";   // output data type popup
    int sinkType = -1;         // a type fixed downstream (popup 1 inherits it)
    int inputType = 0;         // 0 double, 1 single, or a registered id
    bool multirate = false;
    int solverMode = 0;        // 2: multitasking
    int logging = 0;           // the model's min/max/overflow logging
    double scale = 1.0;        // sample magnitude
    // Fixed-point dialog: rounding, overflow, sine/cosine mode and length,
    // accumulator mode and lengths, mapping-input mode and lengths.
    int rounding = 1;
    int overflow = 1;
    int sinCosMode = 1;
    int sinCosWl = 16;
    int accumMode = 1;
    int accumWl = 32;
    int accumFl = 0;
    int mappingMode = 1;
    int mappingWl = 16;
    int mappingFl = 0;
    // Samples given (repeated as long as the run needs); empty: drawn.
    std::vector<std::complex<double>> samples;
};

inline constexpr int kFrame = 8;

// Samples of a run: those given, or random within the scale, zeros, and
// for floating input NaN and infinities; the same for a given config name.
std::vector<std::complex<double>> samplesFor(const Config& c, int count);
std::unique_ptr<sim::Model> oqpskModel(const Config& c, int steps);
// Initialisation, steps / 2 steps, a reset, the other steps: the first
// difference (not found on agreement).
emit::Difference parityOf(const Config& c, int steps);
// The generated source of a configuration.
std::string sourceOf(const Config& c);

}  // namespace oqpsktest
