/*
 * Finds the most likely symbol sequence of a frame by a Viterbi search over the channel trellis.
 * Expected outputs, trellis tables and reset metrics have to be in place before equalizeSymbols
 * runs, since it only reads the first two and updates the metrics step by step. Each step turns
 * samples into branch metrics, lets add-compare-select update the state metrics and survivor
 * tables, and traces back to one decision. The templates hold the arithmetic once, and the Double
 * and Single functions give it plain names.
 */
#include "mlse/MlseKernels.h"

#include <cstddef>

#include "acs/AddCompareSelect.h"
#include "lnkrt/traceback.h"
#include "mlse/MlseTrellis.h"
#include "traceback/FinalWalk.h"

namespace {

// Peels the base-M digits off the branch number, oldest symbol first, and adds each symbol's share
// of the channel response. With M = 2, L = 1 and sps = 2, branch 2 has oldest digit 0, which meets
// taps 2 and 3, and newest digit 1, which meets taps 0 and 1.
template <class T, class C>
void expectedOutputs(int32_t m, int32_t l, int32_t n, int32_t sps, const T* reConst, const T* imConst,
                     const T* chanReal, const T* chanImag, C* expOutput)
{
    const size_t branches = static_cast<size_t>(m) * static_cast<size_t>(n);
    // The loops below accumulate with +=, so the table must start at zero on every call.
    for (size_t e = 0; e < branches * static_cast<size_t>(sps); ++e) expOutput[e] = C{T(0), T(0)};
    for (size_t j = 0; j < branches; ++j) {
        size_t rest = j;
        for (int32_t k = 0; k <= l; ++k) {
            const size_t d = rest % static_cast<size_t>(m);
            rest /= static_cast<size_t>(m);
            const T cr = reConst[d];
            const T ci = imConst[d];
            const size_t tap = static_cast<size_t>(sps) * static_cast<size_t>(l - k);
            for (int32_t t = 0; t < sps; ++t) {
                const T hr = chanReal[tap + static_cast<size_t>(t)];
                const T hi = chanImag[tap + static_cast<size_t>(t)];
                // Samples are a stride of M N apart, so all branches of one sample lie next to
                // each other.
                C& e = expOutput[j + branches * static_cast<size_t>(t)];
                e.re += cr * hr - ci * hi;
                e.im += ci * hr + cr * hi;
            }
        }
    }
}

template <class T>
void resetMetrics(int32_t m, int32_t l, const uint32_t* preamble, int32_t preLen, T* stMetric, int32_t depth,
                  uint32_t* tbState, uint32_t* tbInput, int32_t n, T maxVal)
{
    if (preLen <= 0) {
        for (int32_t s = 0; s < n; ++s) stMetric[s] = T(0);
    } else {
        for (int32_t s = 0; s < n; ++s) stMetric[s] = maxVal;
        // The known symbols are the most significant digits, so the states that agree with them
        // form one contiguous run starting at first. With M = 2, L = 3 and a one-symbol preamble
        // of 1, first is 4, two digits stay unknown, and states 4 to 7 get metric 0. A preamble of
        // L symbols or more leaves a single state.
        const uint32_t first = knownSymbolsState(preamble, preLen, m, l);
        const int32_t unknown = l - (preLen < l ? preLen : l);
        const auto count = static_cast<uint32_t>(powerBySquaring(m, unknown));
        for (uint32_t s = 0; s < count; ++s) stMetric[first + s] = T(0);
    }
    const size_t entries = static_cast<size_t>(n) * (static_cast<size_t>(depth) + 1);
    for (size_t e = 0; e < entries; ++e) {
        tbState[e] = 0;
        tbInput[e] = 0;
    }
}

template <class T, class C>
void branchMetrics(int32_t m, int32_t n, int32_t sps, const C* expOutput, T* bMetric, const C* samples)
{
    const size_t branches = static_cast<size_t>(m) * static_cast<size_t>(n);
    for (size_t j = 0; j < branches; ++j) {
        T sum = T(0);
        // Floating-point sums depend on their order, so counting upward could change the last bits
        // and break the match with the generated code.
        for (int32_t t = sps - 1; t >= 0; --t) {
            const C& e = expOutput[j + branches * static_cast<size_t>(t)];
            const T di = samples[t].im - e.im;
            const T dr = samples[t].re - e.re;
            sum += di * di + dr * dr;
        }
        bMetric[j] = sum;
    }
}

// Each index must be below the number of constellation points, as none is tested here. A count of
// 0 reads nothing, so the index pointer may then be null.
template <class T, class C>
void gatherPoints(const uint32_t* indices, int32_t count, const T* reConst, const T* imConst, C* out)
{
    for (int32_t i = 0; i < count; ++i) out[i] = C{reConst[indices[i]], imConst[indices[i]]};
}

// The two overloads let the equalizeSymbols template call one name and reach the routine of its
// own precision. The result serves there as the traceback start state.
int32_t addCompareSelect(const MlseSearch<double>& s)
{
    return addCompareSelectDouble(s.numStates, s.bMetric, s.tStMetric, s.stMetric, s.tbState, s.tbInput, s.tbPtr,
                                  s.output, s.nxtStates, s.constellationSize, s.maxVal);
}

int32_t addCompareSelect(const MlseSearch<float>& s)
{
    return addCompareSelectSingle(s.numStates, s.bMetric, s.tStMetric, s.stMetric, s.tbState, s.tbInput, s.tbPtr,
                                  s.output, s.nxtStates, s.constellationSize, s.maxVal);
}

}  // namespace

void computeExpectedOutputsDouble(int32_t m, int32_t l, int32_t n, int32_t sps, const double* reConst,
                                  const double* imConst, const double* chanReal, const double* chanImag,
                                  creal_T* expOutput)
{
    expectedOutputs(m, l, n, sps, reConst, imConst, chanReal, chanImag, expOutput);
}

void computeExpectedOutputsSingle(int32_t m, int32_t l, int32_t n, int32_t sps, const float* reConst,
                                  const float* imConst, const float* chanReal, const float* chanImag,
                                  creal32_T* expOutput)
{
    expectedOutputs(m, l, n, sps, reConst, imConst, chanReal, chanImag, expOutput);
}

void resetStateMetricsDouble(int32_t m, int32_t l, const uint32_t* preamble, int32_t preLen, double* stMetric,
                             int32_t depth, uint32_t* tbState, uint32_t* tbInput, int32_t n, double maxVal)
{
    resetMetrics(m, l, preamble, preLen, stMetric, depth, tbState, tbInput, n, maxVal);
}

void resetStateMetricsSingle(int32_t m, int32_t l, const uint32_t* preamble, int32_t preLen, float* stMetric,
                             int32_t depth, uint32_t* tbState, uint32_t* tbInput, int32_t n, float maxVal)
{
    resetMetrics(m, l, preamble, preLen, stMetric, depth, tbState, tbInput, n, maxVal);
}

void computeBranchMetricsDouble(int32_t m, int32_t n, int32_t sps, const creal_T* expOutput, double* bMetric,
                                const creal_T* samples)
{
    branchMetrics(m, n, sps, expOutput, bMetric, samples);
}

void computeBranchMetricsSingle(int32_t m, int32_t n, int32_t sps, const creal32_T* expOutput, float* bMetric,
                                const creal32_T* samples)
{
    branchMetrics(m, n, sps, expOutput, bMetric, samples);
}

void gatherConstellationPointsDouble(const uint32_t* indices, int32_t count, const double* reConst,
                                     const double* imConst, creal_T* out)
{
    gatherPoints(indices, count, reConst, imConst, out);
}

void gatherConstellationPointsSingle(const uint32_t* indices, int32_t count, const float* reConst,
                                     const float* imConst, creal32_T* out)
{
    gatherPoints(indices, count, reConst, imConst, out);
}

void fillTrellisTables(int32_t m, int32_t n, uint32_t* nxtStates, uint32_t* output)
{
    const auto branches = static_cast<uint32_t>(m) * static_cast<uint32_t>(n);
    for (uint32_t j = 0; j < branches; ++j) {
        // Dividing by M drops the oldest digit. With M = 2 and N = 4, branch 5 is state 1 with new
        // symbol 1, and it leads to state 2.
        nxtStates[j] = j / static_cast<uint32_t>(m);
        output[j] = j;
    }
}

template <class T>
void loadChannelTaps(const typename MlseComplexOf<T>::type* complexTaps, const T* realTaps, int32_t count,
                     T* chanReal, T* chanImag)
{
    for (int32_t i = 0; i < count; ++i) {
        // The real pointer is read only when the complex one is null, so a caller needs to supply
        // just one of them.
        chanReal[i] = complexTaps != nullptr ? complexTaps[i].re : realTaps[i];
        chanImag[i] = complexTaps != nullptr ? complexTaps[i].im : T(0);
    }
}

template <class T>
void equalizeSymbols(const MlseSearch<T>& s, bool continuous, const typename MlseSearch<T>::Complex* samples,
                     int32_t numSym, typename MlseSearch<T>::Complex* out)
{
    using Complex = typename MlseSearch<T>::Complex;
    const int32_t m = s.constellationSize;
    const int32_t sps = s.samplesPerSymbol;
    const int32_t depth = s.tracebackDepth;
    const auto numStates = static_cast<uint32_t>(s.numStates);
    gatherPoints(s.preamble, s.preLen, s.reConst, s.imConst, out);
    uint32_t start = 0;
    for (int32_t i = 0; i < numSym; ++i) {
        // The preamble's samples are skipped, not searched: with preLen 2 and 4 samples per
        // symbol, step 0 starts at sample 8.
        const size_t symbol = static_cast<size_t>(s.preLen) + static_cast<size_t>(i);
        branchMetrics(m, s.numStates, sps, s.expOutput, s.bMetric, samples + symbol * static_cast<size_t>(sps));
        const auto minState = static_cast<uint32_t>(addCompareSelect(s));
        // Kept outside the loop because the final walk starts from the state chosen at the last
        // step, which a postamble can override.
        start = getTracebackStartState(s.postLen, i, numSym, m, s.channelMemory, s.postamble, minState);
        const int32_t idx = TBDecode(s.tbPtr, start, depth, s.tbInput, s.tbState, numStates);
        if (continuous) {
            // Continuous mode writes from the first step on, so the first decisions come from
            // survivor entries that predate this frame or its reset.
            out[i] = Complex{s.reConst[idx], s.imConst[idx]};
        } else if (i >= depth) {
            // With preLen 2, depth 3 and 5 symbols, steps 3 and 4 fill positions 2 and 3, and the
            // final walk fills 4 to 6.
            out[symbol - static_cast<size_t>(depth)] = Complex{s.reConst[idx], s.imConst[idx]};
        }
    }
    // With no symbols there is no survivor to walk, and without a preamble the unsigned
    // subtraction below would wrap around.
    if (continuous || numSym < 1) return;
    const size_t last = static_cast<size_t>(s.preLen) + static_cast<size_t>(numSym) - 1;
    // The walk counts backward in time: j = 0 is the frame's last symbol, and larger j lands on
    // earlier positions.
    walkFinalSurvivors(*s.tbPtr, start, depth, s.tbInput, s.tbState, numStates, [&](int32_t j, uint32_t v) {
        out[last - static_cast<size_t>(j)] = Complex{s.reConst[v], s.imConst[v]};
    });
}

// The template bodies are visible only in this source file, so both precisions must be
// instantiated here for other callers to link.
template void loadChannelTaps<double>(const creal_T*, const double*, int32_t, double*, double*);
template void loadChannelTaps<float>(const creal32_T*, const float*, int32_t, float*, float*);
template void equalizeSymbols<double>(const MlseSearch<double>&, bool, const creal_T*, int32_t, creal_T*);
template void equalizeSymbols<float>(const MlseSearch<float>&, bool, const creal32_T*, int32_t, creal32_T*);
