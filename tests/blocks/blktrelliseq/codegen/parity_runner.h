// Runs the equalizer's generated code beside the simulation on noisy
// frames, comparing outputs and work vectors after every step.
#pragma once

#include <string>

#include "mlse_model.h"

namespace mlsetest {

struct ParityConfig {
    std::string name;
    MlseSetup setup;
    int frames = 4;
    bool reinitialise = false;
};

// Returns the generated source; records a test failure on any difference.
std::string runParity(const ParityConfig& c);

}  // namespace mlsetest
