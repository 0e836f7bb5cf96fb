// approx_llr_d, approx_llr_r: approximate log-likelihood ratios over any
// constellation, the body of "Approx_LLR_".
#include <cassert>

#include "llr_math.h"
#include "lnkrt/llr.h"

namespace {

using namespace lnkrt_detail;

// Distances of a sample kept for constellations up to this size: each
// row minimum then reads them, the same values the rows would compute.
constexpr int kCachedM = 256;

template <class T>
void approxLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
               const ComplexOf<T>* constellation, const int* S0, const int* S1, T* approxllr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1 && nBits < 31);
    assert(numElements == 0 || (inSignal && noiseVar && constellation && S0 && S1 && approxllr));
    const int half = M / 2;
    const T variance = noiseVar[0];
    T d[kCachedM];
    for (int e = 0; e < numElements; ++e) {
        const ComplexOf<T> x = inSignal[e];
        const bool cached = M <= kCachedM;
        if (cached) {
            for (int i = 0; i < M; ++i) d[i] = squaredDistance<T>(constellation[i], x);
        }
        for (int b = 0; b < nBits; ++b) {
            const int* row0 = S0 + (b << (nBits - 1));
            const int* row1 = S1 + (b << (nBits - 1));
            T min0 = kLargest<T>;
            T min1 = kLargest<T>;
            if (cached) {
                // strictly smaller replaces (a NaN never does): minsd's rule
                for (int s = 0; s < half; ++s) {
                    const T d0 = d[row0[s]];
                    const T d1 = d[row1[s]];
                    min0 = d0 < min0 ? d0 : min0;
                    min1 = d1 < min1 ? d1 : min1;
                }
            } else {
                rowMinima<T>(x, constellation, row0, row1, half, min0, min1);
            }
            approxllr[e * nBits + b] = min1 - min0;
        }
    }
    // each difference over the variance, several quotients an instruction
    divideAll(approxllr, numElements * nBits, variance, approxllr);
}

}  // namespace

void approx_llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
                  const creal_T* constellation, const int* S0, const int* S1, double* approxllr) {
    approxLlr<double>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, approxllr);
}

void approx_llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
                  const creal32_T* constellation, const int* S0, const int* S1, float* approxllr) {
    approxLlr<float>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, approxllr);
}
