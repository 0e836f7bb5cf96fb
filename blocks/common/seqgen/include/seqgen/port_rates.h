// The one rate of a generator with inputs: every port gets it, a generator
// of its own period declares it before any input is proposed one, and a
// rate at any driven input that differs from that period is named.
#pragma once

#include <string>

#include "callbackbridge/types.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset);

// Sets the rates that a rate proposed to input `port` gives. A triggered
// rate, or any rate of a generator whose rate is not its own, goes to
// every port: a trigger makes the generator triggered, and an inherited
// generator runs at the rate proposed first (the fastest of its driven
// inputs), the slower inputs held. A period proposed to a generator of its
// own rate (ownRate) goes to that input and the output only, so that the
// host proposes each other driven input its own driver's rate and each is
// checked on its own. Returns whether the rate is to be checked against the
// block's period (ownRate and not triggered).
bool setProposedInputRate(SysObjAdaptorSFun* block, int port, double period, double offset, bool ownRate);

// A generator with inputs whose rate is its own (ownRate: a fixed-size
// output and a sample time other than -1) runs at its period, offset 0,
// whatever drives its inputs: its output gets that rate when the block is
// sized, so the host knows it before any input is proposed one, and an
// input that nothing drives takes it. A period that is not positive and
// finite (a dialog value the checks refuse next) declares nothing.
void declareOwnRate(SysObjAdaptorSFun* block, bool ownRate, double period);

// Of a rate proposed to a port of a generator of its own period: every base
// step (period 0) raises dspshared:system:sampleTimeNotDiscrete, else an
// offset raises dspshared:system:sampleTimeOffsetNotZero. Returns whether
// the rate passed. A generator whose rate is not its own takes either, as
// one without inputs takes the rate it inherits.
bool periodWithoutOffset(SysObjAdaptorSFun* block, double period, double offset);
// Whether a proposed period differs from the block's by more than 2^-52.
bool differsFromPeriod(double blockPeriod, double period);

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
