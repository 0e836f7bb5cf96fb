// Drives the CPM demodulator: CpmBlock calls its exported callbacks one by
// one; buildCpmModel puts it between a complex source and a sink.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "block_model.h"
#include "callback_harness.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: M 4,
// integer output as double, rectangular pulse of one symbol (L 1), sps 4,
// single-rate processing, D 5, h 1/2 with P 4 (h P / 2 = 1: on the phase grid).
struct CpmParams {
    std::array<std::string, 18> p = {
        "4",                          // M
        "2",                          // output type: 1 bits, 2 integers
        "1",                          // mapping: 1 binary, 2 Gray
        "1",                          // pulse shape
        "0.3",                        // BT product
        "1",                          // main-lobe pulse length
        "0.2",                        // roll-off
        "1",                          // L
        "0",                          // phase offset
        "4",                          // sps
        "1",                          // rate options
        "[0.25 0.5 0.75 1; 0 0 0 0]",  // pulse coefficients, sps columns
        "1",                          // symbol prehistory
        "0",                          // output buffer initial conditions
        "5",                          // D
        "0.5",                        // modulation index
        "4",                          // P
        "5",                          // output data type: double
    };
    CpmParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class CpmBlock : public cbtest::CallbackHarness {
public:
    explicit CpmBlock(const CpmParams& params = {})
        : CallbackHarness("blkcontphaserx", std::vector<std::string>(params.p.begin(), params.p.end())) {}
};

// A complex source (frameSize samples a hit, frame-based or 1-D sample-based,
// the given period, triggered when asked) into the demodulator and a sink.
struct CpmSource : cbtest::SourceSetup {
    CpmSource() { frameSize = 4; }
};
std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const CpmSource& source);
// The same with the host's source as given ("src" -> "cpm" -> "snk").
std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const sim::SourceSpec& source);

using cbtest::errorThrough;
