// Models of the M-PSK demodulator for parity runs of its generated code: a
// complex source of test samples (random, axes, decision-boundary rays, the
// origin, tiny values, optionally NaN and infinities), the demodulator, a
// sink, and for a port variance a second constant source.
#pragma once

#include <emit/sim_parity.h>

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace psktest {

struct Config {
    std::string name;
    int M;
    int form;                 // 1 bits, 2 integers
    int mapping;              // 1 binary, 2 Gray, 3 user
    double phase;             // radians
    std::string popup;        // output data type popup (3 double ... 11 boolean)
    int decision = 1;         // 1 hard, 2 exact LLR, 3 approximate LLR
    int varianceSource = 1;   // 1 dialog, 2 port
    int inputType = 0;        // 0 double, 1 single, or a registered fixed-point id
    double scale = 1.0;       // sample magnitude (for integer inputs)
    int sinCosMode = 1;       // 1 input word length, 2 word length 12
    std::vector<int> variableSizes = {};
    bool nonFinite = true;    // NaN and infinite samples (floating input)
    std::vector<std::complex<double>> samples = {};  // given (kFrame * kSteps); empty: drawn
};

inline constexpr int kFrame = 6;
inline constexpr int kSteps = 5;

// The samples of a run (kFrame * kSteps): those given, or drawn the same for
// a given config name.
std::vector<std::complex<double>> samplesFor(const Config& c);
std::unique_ptr<sim::Model> pskModel(const Config& c, const std::vector<std::complex<double>>& samples);
std::unique_ptr<sim::Model> pskModel(const Config& c);
// A parity run over kSteps; the first difference (not found on agreement).
emit::Difference parityOf(const Config& c);
// The generated source of a configuration.
std::string sourceOf(const Config& c);

}  // namespace psktest
