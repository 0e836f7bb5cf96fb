// Drives the MLSE equalizer: MlseBlock calls its exported callbacks one by
// one; buildMlseModel puts it between sources and a sink in the simulator.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: a dialog
// channel of one symbol (sps 4, L 0), BPSK, D 2, each frame on its own
// (mode 2), no preamble, postamble or reset.
struct MlseParams {
    std::array<std::string, 13> p = {
        "2",                  // channel source: 1 port, 2 dialog
        "[1 0.5 0.25 0.125]",  // channel, real parts
        "[0 0 0 0]",          // channel, imaginary parts
        "[-1 1]",             // constellation, real parts
        "[0 0]",              // constellation, imaginary parts
        "2",                  // traceback depth D
        "2",                  // mode: 1 continuous, 2 each frame
        "0",                  // preamble on
        "[0]",                // preamble
        "0",                  // postamble on
        "[0]",                // postamble
        "4",                  // samples per symbol
        "0",                  // reset port on
    };
    MlseParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class MlseBlock : public cbtest::CallbackHarness {
public:
    explicit MlseBlock(const MlseParams& params = {})
        : CallbackHarness("blktrelliseq", std::vector<std::string>(params.p.begin(), params.p.end())) {}
};

// A complex source of frameSize samples (frame-based column) into input 0,
// the equalizer, and a sink whose input may carry a type and dimensions.
struct MlseModelSpec {
    MlseParams params;
    int frameSize = 8;
    int dataType = 0;
    sim::SinkSpec sink;
};
std::unique_ptr<sim::Model> buildMlseModel(const MlseModelSpec& spec);

// The error id of propagating the model ("" on success).
std::string propagationError(sim::Model& model);
