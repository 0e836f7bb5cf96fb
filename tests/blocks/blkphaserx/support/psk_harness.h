// Drives the M-PSK demodulator: PskBlock calls its exported callbacks one by
// one; buildPskModel puts it between a complex source and a sink in the
// simulator.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "exact_literal.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: 8-PSK,
// integer output, Gray mapping, phase offset pi/8, output type left to
// propagation, hard decisions, variance 1 from the dialog, sine/cosine word
// length from the input.
struct PskParams {
    std::array<std::string, 11> p = {
        "8",                     // M
        "2",                     // output form: 1 bits, 2 integers
        "2",                     // mapping: 1 binary, 2 Gray, 3 user
        "[0 1 2 3 4 5 6 7]",     // user mapping
        "0.39269908169872414",   // phase offset
        "1",                     // output data type popup
        "1",                     // decision type
        "1",                     // variance source
        "1",                     // noise variance
        "1",                     // sine/cosine word-length mode
        "16",                    // sine/cosine word length
    };
    PskParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

// The demodulator under the shared per-callback harness (mdlInitializeSizes
// runs mdlCheckParameters first, as the host's sizing does).
class PskBlock : public cbtest::CallbackHarness {
public:
    explicit PskBlock(const PskParams& params = {})
        : CallbackHarness("blkphaserx", std::vector<std::string>(params.p.begin(), params.p.end())) {}
};

// A complex source of frameSize samples per step (a column, frame-based; 1-D
// when oneDimensional), of the given type, feeding the demodulator and a sink.
struct PskSource {
    int frameSize = 4;
    int dataType = 0;
    bool oneDimensional = false;
    std::vector<int> variableSizes;
    std::vector<double> re;
    std::vector<double> im;
};

std::unique_ptr<sim::Model> buildPskModel(const PskParams& params, const PskSource& source);

// Runs model.initialize() and gives the error id ("" on success).
std::string initializeError(sim::Model& model);

// One step of a model around the demodulator: the error id of the
// initialization ("" on success), the demodulator's output values and type.
struct PskFrame {
    std::string error;
    std::vector<double> out;
    int outputType = -1;
};
PskFrame runOneFrame(const PskParams& params, const PskSource& source);

// The same frame through the per-callback harness alone (no source or
// sink): a fixed-size column of the source's samples and type, the output
// type left to the dialog or to the input. Much cheaper than a model.
PskFrame runFrameDirect(const PskParams& params, const PskSource& source);

using cbtest::exactLiteral;
