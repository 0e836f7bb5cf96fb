// Gives the output and every input port one rate, and names a rate that
// differs from the block's period.
#pragma once

#include <string>

#include "callbackbridge/types.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset);

// The block's period from its dialog: the sample time, times the samples
// per frame when frame-based (samplesPerFrame 0 when not).
struct DialogPeriod {
    double sampleTime;
    double samplesPerFrame;
};

// The values beside a refused rate: "input 0 (initial states) runs at
// period 2; the block's period is 1 (sample time 0.1 times 10 samples per
// frame)".
std::string rateMismatchValues(const std::string& port, double period, const DialogPeriod& dialog);

}  // namespace seqgen
