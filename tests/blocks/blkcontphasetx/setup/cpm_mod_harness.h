// Drives the CPM modulator: CpmModBlock calls its exported callbacks one by
// one; buildCpmModModel puts it between a real source and a sink.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "block_model.h"
#include "callback_harness.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: M 4,
// integer input, binary mapping, h 1/2, rectangular pulse of one symbol
// (L 1), sps 4, single-rate processing, double output.
struct CpmModParams {
    std::array<std::string, 16> p = {
        "4",                           // M
        "2",                           // input type: 1 bits, 2 integers
        "1",                           // mapping: 1 binary, 2 Gray
        "0.5",                         // modulation index
        "1",                           // pulse shape
        "0.3",                         // BT product
        "1",                           // main-lobe pulse duration
        "0.2",                         // roll-off
        "1",                           // L
        "0",                           // phase offset
        "4",                           // sps
        "1",                           // rate options
        "[0.25 0.5 0.75 1; 0 0 0 0]",  // pulse coefficients, sps columns
        "1",                           // symbol prehistory
        "0",                           // output buffer initial conditions
        "1",                           // output data type: 1 double, 2 single
    };
    CpmModParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class CpmModBlock : public cbtest::CallbackHarness {
public:
    explicit CpmModBlock(const CpmModParams& params = {})
        : CallbackHarness("blkcontphasetx", std::vector<std::string>(params.p.begin(), params.p.end())) {}
};

// A real source (frameSize values a hit, frame-based or 1-D sample-based,
// the given period and data type, triggered when asked) into the modulator
// and a sink (which may carry dimensions of its own).
struct CpmModSource : cbtest::SourceSetup {};
std::unique_ptr<sim::Model> buildCpmModModel(const CpmModParams& params, const CpmModSource& source,
                                             const sim::SinkSpec& sink = {});

using cbtest::errorThrough;
using cbtest::runAndCollect;
