/*
 * Computes the ratios of a whole frame with one library call. Eight template instances cover the
 * type, the variance source and the exact or approximate form, so the choice is made once at start
 * and a step only calls through the record.
 */
#include "runtime/float_soft_decision.h"

#include "callbackbridge/types.h"
#include "lnkrt/llr.h"
#include "modulation/noise_var_runner.h"

namespace {

template <class T>
struct Kernels;
template <>
struct Kernels<double> {
    using Complex = creal_T;
    static constexpr auto exact = &llr_d;
    static constexpr auto approx = &approx_llr_d;
};
template <>
struct Kernels<float> {
    using Complex = creal32_T;
    static constexpr auto exact = &llr_r;
    static constexpr auto approx = &approx_llr_r;
};

template <class T, bool PortVariance, bool Approximate>
void llrWrapperOf(const void*, const void*, GQAMDemodUserData* r) {
    // Only the port instances contain this test, and it runs ahead of the kernel.
    if constexpr (PortVariance) {
        requirePositivePortVariance<T>(r->noiseVarianceData);
    }
    using C = typename Kernels<T>::Complex;
    constexpr auto kernel = Approximate ? Kernels<T>::approx : Kernels<T>::exact;
    kernel(static_cast<const C*>(r->inputSignal), r->numSymbols, static_cast<const T*>(r->noiseVarianceData),
           r->numPoints, r->bitsPerSymbol, static_cast<const C*>(r->constellationData), r->s0Table, r->s1Table,
           static_cast<T*>(r->outputSignal));
}

}  // namespace

void stepSoftDecision(GQAMDemodUserData* r) {
    r->kernelFcn(nullptr, nullptr, r);
}

GQAMKernelFcn llrWrapper(bool dialogVariance, bool approximate, bool single) {
    // The order has to match the index formula below. The template flag is the opposite of
    // dialogVariance, so the port instances come first: port, approximate, single is 0 + 2 + 1 =
    // 3.
    static constexpr GQAMKernelFcn wrappers[8] = {
        &llrWrapperOf<double, true, false>,  &llrWrapperOf<float, true, false>,
        &llrWrapperOf<double, true, true>,   &llrWrapperOf<float, true, true>,
        &llrWrapperOf<double, false, false>, &llrWrapperOf<float, false, false>,
        &llrWrapperOf<double, false, true>,  &llrWrapperOf<float, false, true>};
    return wrappers[4 * (dialogVariance ? 1 : 0) + 2 * (approximate ? 1 : 0) + (single ? 1 : 0)];
}
