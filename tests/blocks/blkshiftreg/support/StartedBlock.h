// The block driven callback by callback (tests/support's harness) up to a
// started block: registration and checks, the given input dimensions and
// types, defaults for the rest, optionally another output type than the
// block chose, work widths, buffers, start and initial conditions.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "PnSettings.h"
#include "callback_harness.h"

struct InputPortSpec {
    std::vector<int> dims;
    int dataType = 0;
};

class StartedBlock {
public:
    StartedBlock(const PnSettings& s, const std::map<int, InputPortSpec>& inputs, int outputType = -1)
        : h("blkshiftreg", s.literals()) {
        error = h.registerAndCheck();
        if (!error.empty()) return;
        h.beginPropagation();
        for (const auto& [port, setup] : inputs) {
            error = h.proposeInputDims(port, setup.dims);
            if (error.empty()) error = h.proposeInputType(port, setup.dataType);
            if (!error.empty()) return;
        }
        error = h.setDefaultDims();
        if (error.empty()) error = h.setDefaultTypes();
        if (!error.empty()) return;
        if (outputType >= 0) h.record().outputs.at(0).dataType = outputType;
        error = h.setWorkWidths();
        if (!error.empty()) return;
        h.allocate();
        error = h.call("mdlStart");
        if (error.empty()) error = h.call("mdlInitializeConditions");
    }
    ~StartedBlock() { h.call("mdlTerminate"); }
    StartedBlock(const StartedBlock&) = delete;
    StartedBlock& operator=(const StartedBlock&) = delete;

    template <typename T>
    void setInput(int port, const std::vector<T>& values) {
        T* data = h.inputData<T>(port);
        for (std::size_t i = 0; i < values.size(); ++i) data[i] = values[i];
    }
    // One step; the output's first n elements as doubles.
    template <typename T>
    std::vector<double> step(int n) {
        error = h.outputs();
        const T* out = h.outputData<T>(0);
        return std::vector<double>(out, out + n);
    }

    cbtest::CallbackHarness h;
    std::string error;
};
