// llr_d, llr_r: exact log-likelihood ratios, the body of "LLR_".
#include <cassert>

#include "llr_math.h"
#include "lnkrt/llr.h"

namespace {

using namespace lnkrt_detail;

template <class T>
void exactLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
              const ComplexOf<T>* constellation, const int* S0, const int* S1, T* llr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1 && nBits < 31);
    assert(numElements == 0 || (inSignal && noiseVar && constellation && S0 && S1 && llr));
    const int half = M / 2;
    for (int e = 0; e < numElements; ++e) {
        const ComplexOf<T> x = inSignal[e];
        for (int b = 0; b < nBits; ++b) {
            const int* row0 = S0 + (b << (nBits - 1));
            const int* row1 = S1 + (b << (nBits - 1));
            T min0 = kLargest<T>;
            T min1 = kLargest<T>;
            for (int s = 0; s < half; ++s) {
                const T d0 = squaredDistance<T>(constellation[row0[s]], x);
                if (d0 < min0) min0 = d0;
                const T d1 = squaredDistance<T>(constellation[row1[s]], x);
                if (d1 < min1) min1 = d1;
            }
            T sum0 = 0;
            T sum1 = 0;
            for (int s = 0; s < half; ++s) {
                T d0 = squaredDistance<T>(constellation[row0[s]], x);
                d0 = (d0 - min0) / noiseVar[0];
                sum0 += expT<T>(-d0);
                T d1 = squaredDistance<T>(constellation[row1[s]], x);
                d1 = (d1 - min1) / noiseVar[0];
                sum1 += expT<T>(-d1);
            }
            T t = min1 - min0;
            t = t / noiseVar[0];
            llr[e * nBits + b] = t + logT<T>(sum0 / sum1);
        }
    }
}

}  // namespace

void llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
           const creal_T* constellation, const int* S0, const int* S1, double* llr) {
    exactLlr<double>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, llr);
}

void llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
           const creal32_T* constellation, const int* S0, const int* S1, float* llr) {
    exactLlr<float>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, llr);
}
