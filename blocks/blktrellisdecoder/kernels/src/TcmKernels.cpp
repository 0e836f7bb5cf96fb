/*
 * Decodes a frame of symbols in the simulation, in double or single precision. For each symbol the
 * squared distances to the constellation points feed an add-compare-select step, whose best state
 * normally starts a traceback that yields one decision. The state metrics, survivor tables and
 * ring pointer live in the caller's memory behind TcmSearch, so continuous mode can resume from
 * them in the next frame.
 */
#include "tcmdec/TcmKernels.h"

#include <cstddef>

#include "acs/AddCompareSelect.h"
#include "lnkrt/traceback.h"
#include "traceback/FinalWalk.h"

namespace {

int32_t addCompareSelect(const TcmSearch<double>& s, const double* bMetric)
{
    return addCompareSelectDouble(s.numStates, bMetric, s.tMetric, s.stMetric, s.tbState, s.tbInput, s.tbPtr,
                                  s.outputs, s.nextStates, int32_t{1} << s.uncodedBits, s.maxVal);
}

int32_t addCompareSelect(const TcmSearch<float>& s, const float* bMetric)
{
    return addCompareSelectSingle(s.numStates, bMetric, s.tMetric, s.stMetric, s.tbState, s.tbInput, s.tbPtr,
                                  s.outputs, s.nextStates, int32_t{1} << s.uncodedBits, s.maxVal);
}

// The k bits of symbol v at out[0 ... k - 1], most significant first.
template <class Out>
void writeBits(Out* out, uint32_t v, int32_t k)
{
    // Fills from the end, as the lowest bit comes off first: v = 6 with k = 3 gives 1, 1, 0. Bits
    // of v above the lowest k are dropped.
    for (int32_t i = k - 1; i >= 0; --i) {
        out[i] = static_cast<Out>(v & 1u);
        v >>= 1;
    }
}

template <class T>
void resetMetrics(int32_t numStates, T* stMetric, uint32_t* tbState, uint32_t* tbInput, int32_t depth, const T* maxVal)
{
    stMetric[0] = T(0);
    for (int32_t i = 1; i < numStates; ++i) stMetric[i] = *maxVal;
    // Both factors are converted first, so the product is formed in size_t and not in 32-bit
    // signed arithmetic.
    const size_t entries = static_cast<size_t>(numStates) * (static_cast<size_t>(depth) + 1);
    for (size_t i = 0; i < entries; ++i) {
        tbState[i] = 0;
        tbInput[i] = 0;
    }
}

}  // namespace

void computeTcmBranchMetrics(int32_t n, double* metric, const double* re, const double* im, const creal_T& y)
{
    const int32_t points = int32_t{1} << n;
    for (int32_t p = 0; p < points; ++p) {
        const double di = im[p] - y.im;
        const double dr = re[p] - y.re;
        metric[p] = di * di + dr * dr;
    }
}

void computeTcmBranchMetrics(int32_t n, float* metric, const float* re, const float* im, const creal32_T& y)
{
    const int32_t points = int32_t{1} << n;
    for (int32_t p = 0; p < points; ++p) {
        const float di = im[p] - y.im;
        const float dr = re[p] - y.re;
        // The product of two singles is exact in double, so each square is rounded just once, on
        // the way back to single.
        const float si = static_cast<float>(static_cast<double>(di) * static_cast<double>(di));
        const float sr = static_cast<float>(static_cast<double>(dr) * static_cast<double>(dr));
        metric[p] = si + sr;
    }
}

void resetTcmMetrics(int32_t numStates, double* stMetric, uint32_t* tbState, uint32_t* tbInput, int32_t depth,
                     const double* maxVal)
{
    resetMetrics(numStates, stMetric, tbState, tbInput, depth, maxVal);
}

void resetTcmMetrics(int32_t numStates, float* stMetric, uint32_t* tbState, uint32_t* tbInput, int32_t depth,
                     const float* maxVal)
{
    resetMetrics(numStates, stMetric, tbState, tbInput, depth, maxVal);
}

template <class T, class Sample, class Out>
void decodeTcmSymbols(const TcmSearch<T>& s, int mode, const Sample* in, int32_t numSymbols, Out* out)
{
    const int32_t k = s.uncodedBits;
    const int32_t depth = s.tracebackDepth;
    const uint32_t numStates = static_cast<uint32_t>(s.numStates);
    uint32_t start = 0;
    for (int32_t i = 0; i < numSymbols; ++i) {
        computeTcmBranchMetrics(s.codedBits, s.bMetric, s.realPoints, s.imagPoints, in[i]);
        const int32_t best = addCompareSelect(s, s.bMetric);
        // Terminated mode forces state 0 on the last symbol alone; start outlives the loop because
        // the final walk begins from it.
        start = mode == kTcmTerminated && i == numSymbols - 1 ? 0u : static_cast<uint32_t>(best);
        const int32_t v = TBDecode(s.tbPtr, start, depth, s.tbInput, s.tbState, numStates);
        if (mode == kTcmContinuous) {
            writeBits(out + static_cast<ptrdiff_t>(i) * k, static_cast<uint32_t>(v), k);
        } else if (i >= depth) {
            // The decision belongs to symbol i - depth. With 10 symbols and depth 3 this fills
            // slots 0 to 6, and the first three results are dropped.
            writeBits(out + static_cast<ptrdiff_t>(i - depth) * k, static_cast<uint32_t>(v), k);
        }
    }
    // In continuous mode the last decisions stay pending in the tables for the next frame; an
    // empty frame has no newest stage to walk from.
    if (mode == kTcmContinuous || numSymbols < 1) return;
    walkFinalSurvivors(*s.tbPtr, start, depth, s.tbInput, s.tbState, numStates, [&](int32_t j, uint32_t v) {
        // j counts back from the newest symbol: with 10 symbols and depth 3 it fills slots 9, 8
        // and 7. Fewer symbols than depth would give negative slots, hence the rule R >= D.
        writeBits(out + static_cast<ptrdiff_t>(numSymbols - 1 - j) * k, v, k);
    });
}

// The template body is visible in this file alone, so a new type combination needs a line here and
// an extern declaration in the header.
template void decodeTcmSymbols<double, creal_T, double>(const TcmSearch<double>&, int, const creal_T*, int32_t,
                                                        double*);
template void decodeTcmSymbols<double, creal_T, uint8_t>(const TcmSearch<double>&, int, const creal_T*, int32_t,
                                                         uint8_t*);
template void decodeTcmSymbols<float, creal32_T, double>(const TcmSearch<float>&, int, const creal32_T*, int32_t,
                                                         double*);
template void decodeTcmSymbols<float, creal32_T, uint8_t>(const TcmSearch<float>&, int, const creal32_T*, int32_t,
                                                          uint8_t*);
