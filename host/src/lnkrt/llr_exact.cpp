// llr_d, llr_r: exact log-likelihood ratios, the body of "LLR_".
//
// Per sample and bit b, with d(s) = |x - s|^2, minN the smallest d over row
// b of SN and var the variance:
//   sumN = sum over row b of SN, in row order, of exp(-((d(s) - minN) / var))
//   llr  = (min1 - min0) / var + log(sum0 / sum1).
// For M up to kCachedM the distances of a sample are computed once, and so
// are the terms relative to the sample's nearest point overall: the row that
// holds that point has it as its minimum, so its terms are those very
// values. A term whose argument is 0 is exp(-0) = 1 exactly. Every value
// stays identical to the generated function's.
#include <cassert>

#include "llr_math.h"
#include "lnkrt/llr.h"

namespace {

using namespace lnkrt_detail;

constexpr int kCachedM = 64;

// exp(-t), exactly 1 for t = 0.
template <class T>
inline T termOf(T t) {
    return t == 0 ? T(1) : expT<T>(-t);
}

template <class T>
inline T term(T d, T min, T variance) {
    return termOf<T>((d - min) / variance);
}

// The rows of one sample, straight from the formula.
template <class T>
void sampleDirect(const ComplexOf<T>& x, T variance, int half, int nBits, const ComplexOf<T>* constellation,
                  const int* S0, const int* S1, T* out) {
    for (int b = 0; b < nBits; ++b) {
        const int* row0 = S0 + (b << (nBits - 1));
        const int* row1 = S1 + (b << (nBits - 1));
        T min0;
        T min1;
        rowMinima<T>(x, constellation, row0, row1, half, min0, min1);
        T sum0 = 0;
        T sum1 = 0;
        for (int s = 0; s < half; ++s) {
            sum0 += term<T>(squaredDistance<T>(constellation[row0[s]], x), min0, variance);
            sum1 += term<T>(squaredDistance<T>(constellation[row1[s]], x), min1, variance);
        }
        T t = min1 - min0;
        t = t / variance;
        out[b] = t + logT<T>(sum0 / sum1);
    }
}

// The terms of one row relative to min: the divisions first, all
// independent, then the exponentials, summed in row order.
template <class T>
inline T rowSum(const T* d, const int* row, int half, T min, T variance) {
    T t[kCachedM / 2];
    for (int s = 0; s < half; ++s) t[s] = (d[row[s]] - min) / variance;
    T sum = 0;
    for (int s = 0; s < half; ++s) sum += termOf<T>(t[s]);
    return sum;
}

// The same with the distances and the terms of the nearest point kept.
template <class T>
void sampleCached(const ComplexOf<T>& x, T variance, int M, int nBits, const ComplexOf<T>* constellation,
                  const int* S0, const int* S1, T* out) {
    T d[kCachedM];
    T nearTerm[kCachedM];
    T nearest = kLargest<T>;
    for (int i = 0; i < M; ++i) {
        d[i] = squaredDistance<T>(constellation[i], x);
        if (d[i] < nearest) nearest = d[i];
    }
    // relative to the nearest point; an exponential only where a row asks
    bool known[kCachedM];
    for (int i = 0; i < M; ++i) {
        nearTerm[i] = (d[i] - nearest) / variance;
        known[i] = false;
    }
    const auto nearSum = [&](const int* row, int half) {
        T sum = 0;
        for (int s = 0; s < half; ++s) {
            const int i = row[s];
            if (!known[i]) {
                nearTerm[i] = termOf<T>(nearTerm[i]);
                known[i] = true;
            }
            sum += nearTerm[i];
        }
        return sum;
    };
    const int half = M / 2;
    for (int b = 0; b < nBits; ++b) {
        const int* row0 = S0 + (b << (nBits - 1));
        const int* row1 = S1 + (b << (nBits - 1));
        T min0 = kLargest<T>;
        T min1 = kLargest<T>;
        for (int s = 0; s < half; ++s) {
            if (d[row0[s]] < min0) min0 = d[row0[s]];
            if (d[row1[s]] < min1) min1 = d[row1[s]];
        }
        const T sum0 = min0 == nearest ? nearSum(row0, half) : rowSum<T>(d, row0, half, min0, variance);
        const T sum1 = min1 == nearest ? nearSum(row1, half) : rowSum<T>(d, row1, half, min1, variance);
        T t = min1 - min0;
        t = t / variance;
        out[b] = t + logT<T>(sum0 / sum1);
    }
}

template <class T>
void exactLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
              const ComplexOf<T>* constellation, const int* S0, const int* S1, T* llr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1 && nBits < 31);
    assert(numElements == 0 || (inSignal && noiseVar && constellation && S0 && S1 && llr));
    for (int e = 0; e < numElements; ++e) {
        T* out = llr + static_cast<std::ptrdiff_t>(e) * nBits;
        if (M <= kCachedM) {
            sampleCached<T>(inSignal[e], noiseVar[0], M, nBits, constellation, S0, S1, out);
        } else {
            sampleDirect<T>(inSignal[e], noiseVar[0], M / 2, nBits, constellation, S0, S1, out);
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
