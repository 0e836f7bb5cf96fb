// The MLSE equalizer's run-time kernels, in double and single precision.
//
// Layouts (trellis numbering in MlseTrellis.h; N states, M points, sps
// samples per symbol, L channel memory, D traceback depth):
// - expected outputs E(j, t) of branch j at sample t of a symbol: element
//   j + M N t of expOutput, the sum over k = 0 ... L (in that order) of
//   c[dk] x h[sps (L - k) + t], each product (cr hr - ci hi, ci hr + cr hi);
// - branch metrics: bMetric[j], the sum over t from sps - 1 down to 0 of
//   (im r[t] - im E)^2 + (re r[t] - re E)^2, each square a product;
// - survivor tables of D + 1 stages of N entries (lnkrt/traceback.h).
// The generated code computes the same values in the same order.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

template <class T>
struct MlseComplexOf;
template <>
struct MlseComplexOf<double> {
    using type = creal_T;
};
template <>
struct MlseComplexOf<float> {
    using type = creal32_T;
};

// The block's storage for one frame, in the precision T of its signal.
template <class T>
struct MlseSearch {
    using Complex = typename MlseComplexOf<T>::type;
    int32_t constellationSize = 0;  // M
    int32_t channelMemory = 0;      // L
    int32_t numStates = 0;          // N
    int32_t samplesPerSymbol = 0;   // sps
    int32_t tracebackDepth = 0;     // D
    const T* reConst = nullptr;     // M
    const T* imConst = nullptr;     // M
    const uint32_t* preamble = nullptr;
    int32_t preLen = 0;
    const uint32_t* postamble = nullptr;
    int32_t postLen = 0;
    T* bMetric = nullptr;          // M N
    T* stMetric = nullptr;         // N
    T* tStMetric = nullptr;        // N
    uint32_t* tbState = nullptr;   // (D + 1) N
    uint32_t* tbInput = nullptr;   // (D + 1) N
    int32_t* tbPtr = nullptr;      // 1
    Complex* expOutput = nullptr;  // M N sps
    const uint32_t* nxtStates = nullptr;  // M N: j div M
    const uint32_t* output = nullptr;     // M N: j
    const T* maxVal = nullptr;            // 1
};

void computeExpectedOutputsDouble(int32_t m, int32_t l, int32_t n, int32_t sps, const double* reConst,
                                  const double* imConst, const double* chanReal, const double* chanImag,
                                  creal_T* expOutput);
void computeExpectedOutputsSingle(int32_t m, int32_t l, int32_t n, int32_t sps, const float* reConst,
                                  const float* imConst, const float* chanReal, const float* chanImag,
                                  creal32_T* expOutput);

// Without a preamble every state metric becomes 0; with one, maxVal except
// for the M^(L - q) states whose newest q = min(preLen, L) symbols are the
// preamble's last q, which become 0. Both survivor tables become 0; tbPtr is
// not written.
void resetStateMetricsDouble(int32_t m, int32_t l, const uint32_t* preamble, int32_t preLen, double* stMetric,
                             int32_t depth, uint32_t* tbState, uint32_t* tbInput, int32_t n, double maxVal);
void resetStateMetricsSingle(int32_t m, int32_t l, const uint32_t* preamble, int32_t preLen, float* stMetric,
                             int32_t depth, uint32_t* tbState, uint32_t* tbInput, int32_t n, float maxVal);

void computeBranchMetricsDouble(int32_t m, int32_t n, int32_t sps, const creal_T* expOutput, double* bMetric,
                                const creal_T* samples);
void computeBranchMetricsSingle(int32_t m, int32_t n, int32_t sps, const creal32_T* expOutput, float* bMetric,
                                const creal32_T* samples);

// out[i] = (reConst[indices[i]], imConst[indices[i]]) for i < count.
void gatherConstellationPointsDouble(const uint32_t* indices, int32_t count, const double* reConst,
                                     const double* imConst, creal_T* out);
void gatherConstellationPointsSingle(const uint32_t* indices, int32_t count, const float* reConst,
                                     const float* imConst, creal32_T* out);

// nxtStates[j] = j div M and output[j] = j for the M N branches.
void fillTrellisTables(int32_t m, int32_t n, uint32_t* nxtStates, uint32_t* output);

// The (L + 1) sps channel taps of a port into real and imaginary parts; a
// real port (complexTaps null) gives imaginary parts 0.
template <class T>
void loadChannelTaps(const typename MlseComplexOf<T>::type* complexTaps, const T* realTaps, int32_t count,
                     T* chanReal, T* chanImag);

// The search of one frame after the frame's reset: the preamble's points at
// output positions 0 ... preLen - 1, then one trellis step per symbol of
// input symbols preLen ... preLen + numSym - 1. Continuous: the decision of
// step i goes to position i. Otherwise to preLen + i - D from step D on, and
// the final walk fills the last D positions (numSym >= D).
template <class T>
void equalizeSymbols(const MlseSearch<T>& s, bool continuous, const typename MlseSearch<T>::Complex* samples,
                     int32_t numSym, typename MlseSearch<T>::Complex* out);

extern template void loadChannelTaps<double>(const creal_T*, const double*, int32_t, double*, double*);
extern template void loadChannelTaps<float>(const creal32_T*, const float*, int32_t, float*, float*);
extern template void equalizeSymbols<double>(const MlseSearch<double>&, bool, const creal_T*, int32_t, creal_T*);
extern template void equalizeSymbols<float>(const MlseSearch<float>&, bool, const creal32_T*, int32_t, creal32_T*);
