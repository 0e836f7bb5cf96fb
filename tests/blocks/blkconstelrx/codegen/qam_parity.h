// Models of the general QAM demodulator for parity runs of its generated
// code: a complex source of test samples (random, on the points, half-way
// between two points, the origin, large values), the demodulator, a sink
// (optionally typed, to propose the output type), and for a port variance a
// second source.
#pragma once

#include <emit/sim_parity.h>

#include <complex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace qamtest {

using Cplx = std::complex<double>;

struct Config {
    std::string name;
    std::vector<Cplx> points;
    int form = 2;                 // 1 bits, 2 integers
    int decision = 1;             // 1 hard, 2 exact ratio, 3 approximate ratio
    int varianceSource = 1;       // 1 dialog, 2 port
    double variance = 0.5;
    std::string popup = "1";      // output data-type popup of the output form
    int inputType = 0;            // 0 double, 1 single, or an integer or fixed-point id
    double scale = 1.0;           // sample magnitude
    std::map<int, std::string> settings;  // further dialog parameters by index
    int sinkType = -1;            // the type the sink proposes (before the input's)
    std::vector<int> variableSizes = {};
    std::vector<double> portVariances = {0.25, 0.5, 2.0};
    int varianceType = -1;        // -1: the input's type
    bool constant = false;        // every step repeats the first frame
    std::vector<Cplx> samples = {};  // given (kFrame * kSteps); empty: drawn
};

inline constexpr int kFrame = 6;
inline constexpr int kSteps = 5;

// The samples of a run: those given, or drawn the same for a config name.
std::vector<Cplx> samplesFor(const Config& c);
std::unique_ptr<sim::Model> qamModel(const Config& c);
// A parity run over kSteps; the first difference (not found on agreement).
emit::Difference parityOf(const Config& c);
std::string sourceOf(const Config& c);
// No difference in any of the configurations (each reported under its name).
void expectParity(const std::vector<Config>& configs);

// n points, each part uniform in [-r, r], rounded to steps of 1/64 (seeded).
std::vector<Cplx> randomPoints(int n, double r, unsigned seed);
std::vector<Cplx> squareQam(int side);

}  // namespace qamtest
