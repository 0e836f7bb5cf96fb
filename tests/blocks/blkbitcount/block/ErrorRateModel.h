// The error-rate block in the simulator: a transmitted source "tx", a
// received source "rx", optionally a selection source "sel" and a reset
// source "reset", the block "ber" and, with port output, a sink "y".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"

struct ErrorRateSetup {
    // Dialog literals by index: receive delay, computation delay, mode,
    // selected samples, output, variable name, reset, stop, target errors,
    // maximum symbols.
    std::vector<std::string> params = {"0", "0", "1", "[]", "2", "'ber'", "0", "0", "100", "1000"};
    std::vector<double> tx, txIm, rx, rxIm;  // samples in order (cycled)
    int txFrame = 1;
    int rxFrame = 1;
    bool complex = false;
    int dataType = 0;
    std::vector<int> txVarSizes, rxVarSizes;  // variable-size sources when set
    std::vector<double> selection;            // mode 3: input 2's samples
    int selectionFrame = 1;
    std::vector<double> reset;                // the reset input's samples
    int resetType = 0;
    double offset = 0.0;                      // of the Tx and Rx sources
    std::vector<std::int64_t> triggerSteps;   // triggered Tx and Rx sources when set

    ErrorRateSetup& set(int index, const std::string& literal) {
        params[static_cast<size_t>(index)] = literal;
        return *this;
    }
};

std::unique_ptr<sim::Model> errorRateModel(const ErrorRateSetup& s);

// Runs the model; the first block error, "" when none.
std::string runModel(sim::Model& model, int steps);

// The [rate, errors, symbols] triples the sink received, one per step.
std::vector<std::vector<double>> resultTriples(sim::Model& model);

std::vector<double> triple(double errors, double symbols);
