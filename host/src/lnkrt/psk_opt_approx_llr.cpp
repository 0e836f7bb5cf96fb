// psk_opt_approx_llr_d, psk_opt_approx_llr_r: approximate log-likelihood
// ratios of M-PSK from the sector tables, the body of "PSK_Opt_Approx_LLR_".
#include <cassert>
#include <cstdint>
#include <type_traits>

#include "llr_math.h"
#include "lnkrt/llr.h"
#include "psk_sector.h"

namespace {

using namespace lnkrt_detail;

// values of one chunk of samples (nBits of each)
constexpr int kChunkValues = 256;

// Each LLR is (min1 - min0) / variance, with one candidate point per bit value taken from MinIdx0
// and MinIdx1 at sector * nBits + b, so no row of the constellation is searched. With scaleFactor
// = M / pi the sectors run from 0 to 2M - 1, and each table needs that many rows of nBits entries.
// The output holds nBits consecutive values per sample.
template <class T>
void pskOptApproxLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
                     T scaleFactor, const T* cosInitPhase, const T* sinInitPhase,
                     const ComplexOf<T>* constellation, const int* MinIdx0, const int* MinIdx1, T* approxllr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1 && nBits <= kChunkValues);
    assert(numElements == 0 || (inSignal && noiseVar && cosInitPhase && sinInitPhase && constellation && MinIdx0 &&
                                MinIdx1 && approxllr));
    // Returning here keeps an empty call from reading the pointers, which may then be null.
    if (numElements <= 0) return;
    const T c = *cosInitPhase;
    // The sign makes c + i s the conjugate of the initial phasor, so multiplying by it turns the
    // phase back.
    const T s = -*sinInitPhase;
    const T variance = noiseVar[0];
    // in chunks: the sectors, then the differences, then one run of divisions
    T difference[kChunkValues];
    std::int32_t sector[kChunkValues];
    // Whole samples only: nBits = 3 gives 85 samples and 255 values. The bound on nBits keeps this
    // at least 1, without which the loop would not advance.
    const int chunk = kChunkValues / nBits;
    for (int first = 0; first < numElements; first += chunk) {
        const int n = numElements - first < chunk ? numElements - first : chunk;
        const ComplexOf<T>* x = inSignal + first;
        if constexpr (std::is_same_v<T, double>) {
            // Takes the raw samples and derotates them itself.
            pskSectorsDouble(x, n, c, s, scaleFactor, M, sector);
        } else {
            for (int e = 0; e < n; ++e) {
                // derot = x * conj(cos + i sin), as the complex product of generated code
                const T re = x[e].re * c - x[e].im * s;
                const T im = x[e].re * s + x[e].im * c;
                sector[e] = pskSector<T>(re, im, scaleFactor, M);
            }
        }
        for (int e = 0; e < n; ++e) {
            // For example, sector 5 with nBits = 3 starts at entry 15.
            const int* nearest0 = MinIdx0 + static_cast<std::ptrdiff_t>(sector[e]) * nBits;
            const int* nearest1 = MinIdx1 + static_cast<std::ptrdiff_t>(sector[e]) * nBits;
            for (int b = 0; b < nBits; ++b) {
                // Distances use the received sample, not the derotated one, so the constellation
                // must already include the initial phase.
                const T min0 = squaredDistance<T>(constellation[nearest0[b]], x[e]);
                const T min1 = squaredDistance<T>(constellation[nearest1[b]], x[e]);
                difference[e * nBits + b] = min1 - min0;
            }
        }
        T* out = approxllr + static_cast<std::ptrdiff_t>(first) * nBits;
        // Distances 0.1 and 0.9 with a variance of 0.2 give 4: positive favours bit 0.
        divideAll(difference, n * nBits, variance, out);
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
