// Runs the decoder plug-in in the simulator and keeps what a fixed-point test
// looks at: the decoded output, the state work vectors at the end of the run
// and the statistics records the fixed-point values publish when the decoder
// is terminated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RuntimeHarness.h"
#include "velnumeric/FixptLog.h"

namespace vfx {

struct LoggedRecord {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
};

struct DecoderRun {
    std::vector<double> output;
    std::vector<double> bMetric, stateMetric, tbState, tbInput, tbPtr;
    std::vector<LoggedRecord> logs;  // in the order published

    // Records published under label, in order.
    std::vector<VELDSPFixpt::FixptLogRecord> logsOf(const std::string& label) const;
};

// Runs the steps with min/max logging on and the given production-hardware
// device type, then terminates the model.
DecoderRun runAndCollect(const vrt::DecoderSetup& setup, const std::vector<vrt::InputSignal>& inputs, int steps,
                         int deviceType = 0);

// The unsigned integer-valued fixed-point type of wordLength bits.
int ufixType(int wordLength);

}  // namespace vfx
