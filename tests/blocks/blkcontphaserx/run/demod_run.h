// Runs the demodulator in a model: closed-form samples in, decided symbols
// (as the sink collected them) out; and what the output stream must be.
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "cpm_harness.h"
#include "cpm_signal.h"

namespace cpmtest {

// The dialog of a scheme: M, L, phase offset, sps, filter, prehistory, D,
// indices and P; integer output as double, single-rate.
CpmParams schemeParams(const CpmScheme& s, int tracebackLength);

struct RunShape {
    bool multirate = false;
    int frameSymbols = 3;  // single-rate: symbols per input frame
    int inputType = 0;     // 0 double, 1 single
};

// The model for the samples: frame-based frames of frameSymbols x sps
// samples (single-rate), or one sample a step (multirate, rate option 2).
std::unique_ptr<sim::Model> demodModel(CpmParams params, const std::vector<std::complex<double>>& samples,
                                       const RunShape& shape);
// Builds, runs every sample through and returns what the sink collected.
std::vector<double> runDemodulator(const CpmParams& params, const std::vector<std::complex<double>>& samples,
                                   const RunShape& shape);

// Random symbols of the scheme (seeded by name) as closed-form samples with
// complex Gaussian noise of deviation sigma per part.
std::vector<std::complex<double>> noisySamples(const CpmScheme& s, int symbols, double sigma, const std::string& name);

// The output stream: initLen zero symbols, then the symbols; as integers or
// as log2 M bits each (binary or Gray), count symbols in all.
std::vector<double> expectedStream(const std::vector<int>& symbols, int m, int initLen, bool bits, bool gray,
                                   std::size_t count);

}  // namespace cpmtest
