// Models of one timing-recovery block for the generated-code tests: a
// received stream fitting the block (pulse-shaped QPSK for the linear block,
// MSK for the MSK block) with a fractional delay and noise, and resets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clockrec_setup.h"
#include "sim/model.h"

namespace timrec_cg_test {

struct ParityCase {
    clockrec_test::ClockRecSetup setup;
    int solverMode = 0;  // 1 single-tasking, 2 multitasking (sample form)
    long steps = 120;
    double amplitude = 1.0;  // scales the received stream
    std::string describe() const;
};

// The linear block with detector d (parameter 3 as given) or the MSK block
// with error sign s.
clockrec_test::ClockRecSetup linearSetup(const std::string& detector);
clockrec_test::ClockRecSetup mskSetup(const std::string& sign);

// Enough samples for `steps` steps, and reset values (mode 3) where a few
// are nonzero, NaN among them for a double reset input.
std::unique_ptr<sim::Model> parityModel(const ParityCase& c);

}  // namespace timrec_cg_test
