// The frame and sample step routines of the timing-recovery blocks, for one
// element type T (double or float) and one reset-input type R (double or
// boolean). The block supplies a policy:
//   static constexpr int kCarried;  estimates carried from step to step
//   template <class T> static void detect(block, K, N, L, g, tau, x);
//   template <class T> static void write(sampleBased, K, N, L, tau, x, out0, out1);
#pragma once

#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "timrec/clear_states.h"
#include "timrec/sample_history.h"
#include "timrec/timrec_params.h"

namespace timrec {

// A double reset input resets unless it equals 0.0 (NaN resets); a boolean
// one when its byte is nonzero.
inline bool resetRequested(const double* value) { return !(*value == 0.0); }
inline bool resetRequested(const std::uint8_t* value) { return *value != 0; }

template <class T>
bool isFiniteSample(const Complex<T>& s) {
    return !std::isnan(s.re) && !std::isnan(s.im) && !std::isinf(s.re) && !std::isinf(s.im);
}

// The step's view of the block: sizes, gain, work vectors and ports.
template <class T>
struct StepContext {
    std::int32_t width;
    std::int32_t samplesPerSymbol;
    std::int32_t length;
    T gain;
    T* tau;
    Complex<T>* x;
    const Complex<T>* in;
    Complex<T>* out0;
    T* out1;
};

template <class T>
StepContext<T> fetchStepContext(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    StepContext<T> c{};
    c.width = bsGetInputPortWidth(block, 0);
    c.samplesPerSymbol = readSamplesPerSymbol(block);
    c.length = bsGetDWorkWidth(block, 1);
    c.gain = *static_cast<const T*>(bsGetRunTimeParamInfo(block, 0)->data);
    c.tau = static_cast<T*>(bsGetDWork(block, 0));
    c.x = static_cast<Complex<T>*>(bsGetDWork(block, 1));
    c.in = static_cast<const Complex<T>*>(bsGetInputPortSignal(block, 0));
    c.out0 = static_cast<Complex<T>*>(bsGetOutputPortSignal(block, 0));
    c.out1 = static_cast<T*>(bsGetOutputPortSignal(block, 1));
    return c;
}

template <class R>
bool resetInputSet(SysObjAdaptorSFun* block) {
    return resetRequested(static_cast<const R*>(sysobj::bsGetInputPortSignal(block, 1)));
}

// One frame of K N samples: reset or carry-over, store the frame newest
// first (a non-finite sample ends the step), detect, write K symbols.
template <class T, class R, class Policy>
void frameStep(void*, void*, void*, SysObjAdaptorSFun* block, int) {
    const StepContext<T> c = fetchStepContext<T>(block);
    const std::int32_t n = c.samplesPerSymbol;
    const std::int32_t symbols = c.width / n;
    const std::int32_t mode = readResetMode(block);
    const bool reset = mode == kResetEveryFrame || (mode == kResetFromInput && resetInputSet<R>(block));
    if (reset) {
        clearStates(block);
    } else {
        for (std::int32_t j = 0; j < 2 * n; ++j) {
            c.x[c.length - 1 - j] = c.x[2 * n - 1 - j];
        }
        for (int k = 0; k < Policy::kCarried; ++k) {
            c.tau[k] = c.tau[symbols + k];
        }
    }
    for (std::int32_t j = 0; j < c.width; ++j) {
        const Complex<T>& sample = c.in[c.width - 1 - j];
        if (!isFiniteSample<T>(sample)) {
            raiseError<comm::system::inputInfOrNaN>(block);
            return;
        }
        c.x[j] = sample;
    }
    Policy::template detect<T>(block, symbols, n, c.length, c.gain, c.tau, c.x);
    Policy::template write<T>(false, symbols, n, c.length, c.tau, c.x, c.out0, c.out1);
}

// One sample per call: the reset at its own rate hit, the symbol at the
// output rate from the history as it stood, then the new sample.
template <class T, class R, class Policy>
void sampleStep(void*, void*, void*, SysObjAdaptorSFun* block, int tid) {
    using namespace sysobj;
    const StepContext<T> c = fetchStepContext<T>(block);
    if (readResetMode(block) == kResetFromInput && bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 1), tid) &&
        resetInputSet<R>(block)) {
        clearStates(block);
    }
    if (bsIsSampleHit(block, bsGetOutputPortSampleTimeIndex(block, 0), tid)) {
        for (int k = 0; k < Policy::kCarried; ++k) {
            c.tau[k] = c.tau[k + 1];
        }
        Policy::template detect<T>(block, 1, c.samplesPerSymbol, c.length, c.gain, c.tau, c.x);
        Policy::template write<T>(true, 1, c.samplesPerSymbol, c.length, c.tau, c.x, c.out0, c.out1);
    }
    if (bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 0), tid)) {
        for (std::int32_t e = c.length - 1; e >= 1; --e) {
            c.x[e] = c.x[e - 1];
        }
        if (!isFiniteSample<T>(c.in[0])) {
            raiseError<comm::system::inputInfOrNaN>(block);
            return;
        }
        c.x[0] = c.in[0];
    }
}

// The eight routines, indexed 4 single + 2 boolean reset input + sample form.
template <class Policy, class Fcn>
constexpr Fcn stepRoutineTable[8] = {
    &frameStep<double, double, Policy>,       &sampleStep<double, double, Policy>,
    &frameStep<double, std::uint8_t, Policy>, &sampleStep<double, std::uint8_t, Policy>,
    &frameStep<float, double, Policy>,        &sampleStep<float, double, Policy>,
    &frameStep<float, std::uint8_t, Policy>,  &sampleStep<float, std::uint8_t, Policy>,
};

// The table index for the block as its ports were resolved.
int stepRoutineIndex(SysObjAdaptorSFun* block);

}  // namespace timrec
