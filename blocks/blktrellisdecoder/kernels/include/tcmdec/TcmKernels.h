// The TCM decoder's run-time kernels.
//
// A frame of R complex symbols is decoded with one add-compare-select step
// and one traceback step per symbol over circular survivor tables of D + 1
// stages (lnkrt/traceback.h); every decided input symbol becomes k bits, most
// significant first. Modes: 1 continuous (the search carries over from frame
// to frame and a decision lags its symbol by D), 2 truncated and 3 terminated
// (every frame on its own; the last D decisions come from a final walk that
// starts at the best state, or at state 0 in mode 3).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum TcmMode : int { kTcmContinuous = 1, kTcmTruncated = 2, kTcmTerminated = 3 };

// Metric storage of one precision, all the block's work vectors and tables.
template <class T>
struct TcmSearch {
    int32_t numStates = 0;        // S
    int32_t uncodedBits = 0;      // k
    int32_t codedBits = 0;        // n
    int32_t tracebackDepth = 0;   // D
    const uint32_t* nextStates = nullptr;  // S x 2^k, entry (s, u) at s + S u
    const uint32_t* outputs = nullptr;     // S x 2^k, constellation indices
    const T* realPoints = nullptr;         // 2^n
    const T* imagPoints = nullptr;         // 2^n
    T* bMetric = nullptr;                  // 2^n
    T* stMetric = nullptr;                 // S
    T* tMetric = nullptr;                  // S
    uint32_t* tbState = nullptr;           // S x (D + 1)
    uint32_t* tbInput = nullptr;           // S x (D + 1)
    int32_t* tbPtr = nullptr;              // 1
    T* maxVal = nullptr;                   // 1
};

// metric[p] = (Im[p] - y.im)^2 + (Re[p] - y.re)^2 for the 2^n points, the
// imaginary square first, each square formed as a product. In single
// precision the differences are single, each square is taken in double and
// rounded to single, and the sum is single.
void computeTcmBranchMetrics(int32_t n, double* metric, const double* re, const double* im, const creal_T& y);
void computeTcmBranchMetrics(int32_t n, float* metric, const float* re, const float* im, const creal32_T& y);

// State metric 0 becomes 0, the others *maxVal; the first S x (D + 1) entries
// of both survivor tables become 0. tbPtr is left alone.
void resetTcmMetrics(int32_t numStates, double* stMetric, uint32_t* tbState, uint32_t* tbInput, int32_t depth,
                     const double* maxVal);
void resetTcmMetrics(int32_t numStates, float* stMetric, uint32_t* tbState, uint32_t* tbInput, int32_t depth,
                     const float* maxVal);

// Decodes R symbols into k x R outputs (0/1 of type Out). The caller has
// applied the mode's reset; R >= D outside continuous mode.
template <class T, class Sample, class Out>
void decodeTcmSymbols(const TcmSearch<T>& s, int mode, const Sample* in, int32_t numSymbols, Out* out);

extern template void decodeTcmSymbols<double, creal_T, double>(const TcmSearch<double>&, int, const creal_T*, int32_t,
                                                               double*);
extern template void decodeTcmSymbols<double, creal_T, uint8_t>(const TcmSearch<double>&, int, const creal_T*,
                                                                int32_t, uint8_t*);
extern template void decodeTcmSymbols<float, creal32_T, double>(const TcmSearch<float>&, int, const creal32_T*,
                                                                int32_t, double*);
extern template void decodeTcmSymbols<float, creal32_T, uint8_t>(const TcmSearch<float>&, int, const creal32_T*,
                                                                 int32_t, uint8_t*);
