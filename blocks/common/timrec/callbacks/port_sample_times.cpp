// Port rates of the timing-recovery blocks. A sample-based block (one-sample
// input) runs its outputs and its reset input N times slower than its data
// input; a frame-based block has one rate on every port. Triggered rates
// only suit the frame-based form.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "timrec/timrec_params.h"

using namespace sysobj;
using namespace timrec;

namespace {

bool triggered(double period, double offset) { return bsSampleAndOffsetAreTriggeredOrAsync(period, offset); }

bool hasResetInput(SysObjAdaptorSFun* block) { return readResetMode(block) == kResetFromInput; }

void setInput(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
}

void setOutput(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
}

void setOutputs(SysObjAdaptorSFun* block, double period, double offset) {
    setOutput(block, 0, period, offset);
    setOutput(block, 1, period, offset);
}

double samplesPerSymbol(SysObjAdaptorSFun* block) { return static_cast<double>(readSamplesPerSymbol(block)); }

// False (error raised) for a rate the sample-based form cannot take.
bool scalarInputAllows(SysObjAdaptorSFun* block, double period, double offset) {
    // A frame-based block has the same rate everywhere, so nothing is scaled and any rate can pass
    // here.
    if (!isScalarInput(block)) {
        return true;
    }
    if (triggered(period, offset)) {
        raiseError<comm::system::multRateNotSupTrigSubSys>(block);
        return false;
    }
    // refuseNonDiscretePeriod returns true when it refuses, hence the negation.
    return !refuseNonDiscretePeriod(block, period);
}

}  // namespace

// A rate at the data input is carried forward and one at the reset input backward. In the sample
// form with 4 samples per symbol, 0.25 at the data input gives 1.0 at the reset input and the
// outputs; 1.0 at the reset input gives 0.25 at the data input and 1.0 at the outputs.
FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    setInput(block, port, period, offset);
    if (!scalarInputAllows(block, period, offset)) {
        return;
    }
    const bool scalar = isScalarInput(block);
    // Only the frame-based form gets here with a triggered rate. It is copied unscaled, because
    // its period is a marker and not a time that could be multiplied.
    if (triggered(period, offset)) {
        if (port == 0) {
            if (hasResetInput(block)) {
                setInput(block, 1, period, offset);
            }
        } else {
            setInput(block, 0, period, offset);
        }
        setOutputs(block, period, offset);
        return;
    }
    if (port == 0) {
        const double outPeriod = scalar ? samplesPerSymbol(block) * period : period;
        if (hasResetInput(block)) {
            setInput(block, 1, outPeriod, offset);
        }
        setOutputs(block, outPeriod, offset);
    } else {
        // The reset input already runs at the symbol rate, so the outputs take its period as it is
        // and only the data input's is divided.
        setInput(block, 0, scalar ? period / samplesPerSymbol(block) : period, offset);
        setOutputs(block, period, offset);
    }
}

// Both outputs share one rate, so a proposal for either sets both, and which port it came from
// does not matter.
FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    setOutputs(block, period, offset);
    if (!scalarInputAllows(block, period, offset)) {
        return;
    }
    if (triggered(period, offset)) {
        setInput(block, 0, period, offset);
    } else {
        // The inverse of the forward step: an output period of 1.0 with 4 samples per symbol gives
        // the data input 0.25.
        setInput(block, 0, isScalarInput(block) ? period / samplesPerSymbol(block) : period, offset);
    }
    if (hasResetInput(block)) {
        setInput(block, 1, period, offset);
    }
    (void)port;
}

// The last check, once all port rates are settled. Proposals arrive port by port and can overwrite
// one another, so the relations between the ports are tested again here on the final values.
FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    const double periods[3] = {bsGetInputPortSampleTime(block, 0), bsGetOutputPortSampleTime(block, 0),
                               bsGetOutputPortSampleTime(block, 1)};
    const double offsets[3] = {bsGetInputPortOffsetTime(block, 0), bsGetOutputPortOffsetTime(block, 0),
                               bsGetOutputPortOffsetTime(block, 1)};
    // Returns only if the data input and both outputs are triggered; a mix of triggered and timed
    // ports goes on to the checks below.
    if (triggered(periods[0], offsets[0]) && triggered(periods[1], offsets[1]) && triggered(periods[2], offsets[2])) {
        return;
    }
    // All periods are tested before any offset, so a continuous rate is reported ahead of an
    // offset.
    for (double period : periods) {
        if (period == 0.0) {
            raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
            return;
        }
    }
    for (double offset : offsets) {
        if (offset != 0.0) {
            raiseError<dspshared::system::sampleTimeOffsetNotZero>(block);
            return;
        }
    }
    const bool scalar = isScalarInput(block);
    const std::int32_t mode = readResetMode(block);
    if (mode == kResetFromInput) {
        const double resetPeriod = bsGetInputPortSampleTime(block, 1);
        if (triggered(resetPeriod, bsGetInputPortOffsetTime(block, 1))) {
            return;
        }
        // The reset input is compared with both outputs first. Once these agree, the tests below
        // need only relate it to the data input.
        if (resetPeriod != periods[1] || resetPeriod != periods[2]) {
            raiseError<comm::system::resetSampTimeNotOutSampTime>(block);
            return;
        }
        // This is the same product that mdlSetInputPortSampleTime forms, so a rate carried forward
        // from the data input matches exactly: 4 times 0.25 is 1.0.
        if (scalar && resetPeriod != samplesPerSymbol(block) * periods[0]) {
            raiseError<comm::system::resetSampTimeNotSymbPer>(block);
            return;
        }
        // Without scaling, a frame of input and its symbols take the same time, so the periods
        // must be equal.
        if (!scalar && resetPeriod != periods[0]) {
            raiseError<comm::system::resetInSampTimeMismatch>(block);
            return;
        }
    }
    // A one-sample input has no frames, so a reset at every frame has nothing to act on.
    if (mode == kResetEveryFrame && scalar) {
        raiseError<comm::system::resetWrongValue>(block);
        return;
    }
    // Reached only with rates that passed all the checks above; the early returns leave this
    // setting out.
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}
