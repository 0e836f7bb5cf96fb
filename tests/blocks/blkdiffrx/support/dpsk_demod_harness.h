// Drives the M-DPSK demodulator: DpskDemodBlock calls its exported
// callbacks one by one; DpskDemodRun puts it between a complex source and a
// sink in the simulator and collects its output step by step.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "exact_literal.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: M = 4,
// integer output, binary mapping, rotation 0, output type from the input.
struct DpskDemodParams {
    std::array<std::string, 6> p = {"4", "2", "1", "0", "0", "1"};
    DpskDemodParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    std::vector<std::string> list() const { return {p.begin(), p.end()}; }
};

class DpskDemodBlock : public cbtest::CallbackHarness {
public:
    explicit DpskDemodBlock(const DpskDemodParams& params = {}) : CallbackHarness("blkdiffrx", params.list()) {}
};

using cbtest::exactLiteral;

// The values of a port buffer as doubles, whatever its type (complex
// interleaved).
std::vector<double> portValues(const sysobj::host::PortRecord& port);

// One frame through the exported callbacks alone: input type inputType, a
// fixed-size column of the samples; the output type from the dialog, or the
// proposed one (from downstream) when it is not -1.
struct DirectFrame {
    std::string error;  // the first error id, "" on success
    std::vector<double> out;
    int outputType = -1;
};
DirectFrame runDirect(const DpskDemodParams& params, const std::vector<std::complex<double>>& samples, int inputType,
                      int proposedOutputType = -1);

// Runs model.initialize(); the error id of a block error, "" on success.
std::string initializeError(sim::Model& model);

// A model: complex source (frameSize samples per step, a frame-based column,
// of dataType) -> "rx" -> sink.
class DpskDemodRun {
public:
    DpskDemodRun(const DpskDemodParams& params, const std::vector<std::complex<double>>& samples, int frameSize,
                 int dataType = 0);
    // Initializes; the error id, "" on success.
    std::string initialize();
    // One step; the demodulator's output of that step.
    std::vector<double> step();
    sim::Model& model() { return *model_; }
    sim::Block& rx() { return model_->block("rx"); }

private:
    std::unique_ptr<sim::Model> model_;
};
