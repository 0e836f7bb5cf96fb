// The EVM/MER block in the simulator: a reference source "ref" (input 0),
// a received source "rx" (input 1), the block "evm" and one sink per output,
// "y0" .. "y3".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"

struct Symbols {
    std::vector<double> re;
    std::vector<double> im;
};

struct MeasurementSetup {
    // Dialog literals by index: measurement, normalisation, average power,
    // peak power, worst case, percentile output, percentile, symbol count.
    std::vector<std::string> params = {"1", "1", "1", "1", "0", "0", "95", "0"};
    Symbols reference;  // cycled, one frame of `frame` symbols per step
    Symbols received;
    int frame = 8;
    int dataType = 0;
    int receivedType = -1;  // -1: dataType

    MeasurementSetup& set(int index, const std::string& literal) {
        params[static_cast<size_t>(index)] = literal;
        return *this;
    }
};

std::unique_ptr<sim::Model> measurementModel(const MeasurementSetup& s);

// Runs the model; the first block error, "" when none.
std::string runModel(sim::Model& model, int steps);

// What sink "y<port>" collected, one value per step.
std::vector<double> outputSeries(sim::Model& model, int port);

// Outputs of the block after one step.
std::vector<double> measureOnce(const MeasurementSetup& s);

// A QPSK reference of unit amplitude, N symbols, and received = reference
// + error, error i of magnitude 0.05 + 0.01 i and phase 0.7 i.
struct QpskCase {
    Symbols reference;
    Symbols received;
};
QpskCase qpskWithErrors(int n);
