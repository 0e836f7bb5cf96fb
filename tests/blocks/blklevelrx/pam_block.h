// Drives the M-PAM demodulator plug-in through its exported callbacks.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "exact_literal.h"

// Dialog literals by index. Defaults: 4-PAM, integer output, binary mapping,
// minimum distance 2 (unit scale), output types left to propagation,
// fixed-point modes on their internal rules.
struct PamDialog {
    std::array<std::string, 17> p = {"4", "2", "1", "1", "2", "1", "1", "1", "1",
                                     "1", "16", "1", "32", "1", "1", "1", "32"};
    PamDialog& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class PamBlock : public cbtest::CallbackHarness {
public:
    explicit PamBlock(const PamDialog& d = {})
        : CallbackHarness("blklevelrx", std::vector<std::string>(d.p.begin(), d.p.end())) {}
    // Registration, checks, then the input type, a column of rows samples and
    // frame data; "" or the first error.
    std::string propagate(int inputType, int rows);
};

struct PamFrame {
    std::string error;
    std::vector<double> out;
    int outputType = -1;
};

// One step on the samples re + j im (double input, or single when
// inputType is 1) through the harness; the block is terminated afterwards.
PamFrame runPamFrame(const PamDialog& d, const std::vector<double>& re, const std::vector<double>& im = {},
                     int inputType = 0);

// The output port's elements as doubles, read from its container.
std::vector<double> outputValues(const sysobj::host::PortRecord& port);

using cbtest::exactLiteral;
