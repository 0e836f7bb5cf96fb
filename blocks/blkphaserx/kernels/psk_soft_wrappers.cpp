/*
 * Connects the state record of a soft-decision demodulator to one of four kernels, exact or
 * approximate, in double or single precision. The record holds untyped pointers; a wrapper first
 * tests a variance that comes from a port, then casts the pointers to its own precision and calls
 * the kernel. The step function runs whichever wrapper the record carries, so outputKernel must be
 * set, from the row that matches the record's data, before the first frame.
 */
#include "kernels/psk_soft_wrappers.h"

#include "lnkrt/llr.h"
#include "modulation/noise_var_runner.h"

namespace {

// Declared without a body, so a wrapper for a type other than double or float does not compile.
template <class T>
struct Precision;
template <>
struct Precision<double> {
    using Complex = creal_T;
    static constexpr auto exact = &llr_d;
    static constexpr auto approx = &psk_opt_approx_llr_d;
};
template <>
struct Precision<float> {
    using Complex = creal32_T;
    static constexpr auto exact = &llr_r;
    static constexpr auto approx = &psk_opt_approx_llr_r;
};

// Only a value greater than 0 passes: 0, negative values and NaN fail.
template <class T, bool PortVariance>
void testVariance(const PskDemodRecord* r) {
    if constexpr (PortVariance) {
        requirePositivePortVariance<T>(r->noiseVariance);
    }
}

template <class T, bool PortVariance>
void exactWrapper(const void*, const void*, PskDemodRecord* r) {
    testVariance<T, PortVariance>(r);
    using C = typename Precision<T>::Complex;
    Precision<T>::exact(static_cast<const C*>(r->input), r->width, static_cast<const T*>(r->noiseVariance), r->M,
                        r->numBitsPerSymbol, static_cast<const C*>(r->constellation), r->s0, r->s1,
                        static_cast<T*>(r->output));
}

template <class T, bool PortVariance>
void approxWrapper(const void*, const void*, PskDemodRecord* r) {
    testVariance<T, PortVariance>(r);
    using C = typename Precision<T>::Complex;
    Precision<T>::approx(static_cast<const C*>(r->input), r->width, static_cast<const T*>(r->noiseVariance), r->M,
                         r->numBitsPerSymbol, static_cast<T>(r->scaleFactor), static_cast<const T*>(r->cosInitPhase),
                         static_cast<const T*>(r->sinInitPhase), static_cast<const C*>(r->constellation), r->minIdx0,
                         r->minIdx1, static_cast<T*>(r->output));
}

}  // namespace

// The order must follow the row formula: dialog variance, approximate, single is 4 + 2 + 1 = 7,
// the last entry.
const std::array<PskKernel, kSoftWrapperRows> softDecisionWrapperTable = {
    &exactWrapper<double, true>,  &exactWrapper<float, true>,  &approxWrapper<double, true>,
    &approxWrapper<float, true>,  &exactWrapper<double, false>, &exactWrapper<float, false>,
    &approxWrapper<double, false>, &approxWrapper<float, false>};

void runSoftDecisionStep(PskDemodRecord* r) {
    r->outputKernel(nullptr, nullptr, r);
}
