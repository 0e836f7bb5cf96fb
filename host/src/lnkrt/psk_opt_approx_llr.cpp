// psk_opt_approx_llr_d, psk_opt_approx_llr_r: approximate log-likelihood
// ratios of M-PSK from the sector tables, the body of "PSK_Opt_Approx_LLR_".
#include <cassert>

#include "llr_math.h"
#include "lnkrt/llr.h"
#include "psk_sector.h"

namespace {

using namespace lnkrt_detail;

template <class T>
void pskOptApproxLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
                     T scaleFactor, const T* cosInitPhase, const T* sinInitPhase,
                     const ComplexOf<T>* constellation, const int* MinIdx0, const int* MinIdx1, T* approxllr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1);
    assert(numElements == 0 || (inSignal && noiseVar && cosInitPhase && sinInitPhase && constellation && MinIdx0 &&
                                MinIdx1 && approxllr));
    if (numElements <= 0) return;
    // derot = x * conj(cos + i sin), as the complex product of generated code
    const T c = *cosInitPhase;
    const T s = -*sinInitPhase;
    for (int e = 0; e < numElements; ++e) {
        const ComplexOf<T> x = inSignal[e];
        const T re = x.re * c - x.im * s;
        const T im = x.re * s + x.im * c;
        const std::int32_t sector = pskSector<T>(re, im, scaleFactor, M);
        for (int b = 0; b < nBits; ++b) {
            const std::int32_t entry = sector * nBits + b;
            const T min0 = squaredDistance<T>(constellation[MinIdx0[entry]], x);
            const T min1 = squaredDistance<T>(constellation[MinIdx1[entry]], x);
            T& out = approxllr[e * nBits + b];
            out = min1 - min0;
            out = out / noiseVar[0];
        }
    }
}

}  // namespace

void psk_opt_approx_llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
                          double scaleFactor, const double* cosInitPhase, const double* sinInitPhase,
                          const creal_T* constellation, const int* MinIdx0, const int* MinIdx1, double* approxllr) {
    pskOptApproxLlr<double>(inSignal, numElements, noiseVar, M, nBits, scaleFactor, cosInitPhase, sinInitPhase,
                            constellation, MinIdx0, MinIdx1, approxllr);
}

void psk_opt_approx_llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
                          float scaleFactor, const float* cosInitPhase, const float* sinInitPhase,
                          const creal32_T* constellation, const int* MinIdx0, const int* MinIdx1, float* approxllr) {
    pskOptApproxLlr<float>(inSignal, numElements, noiseVar, M, nBits, scaleFactor, cosInitPhase, sinInitPhase,
                           constellation, MinIdx0, MinIdx1, approxllr);
}
