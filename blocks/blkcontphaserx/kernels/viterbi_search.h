// The demodulator's Viterbi search: every complete symbol waiting in the
// input buffer is correlated with the reference waveforms of every branch of
// the phase trellis, the survivor paths are extended by add-compare-select
// (larger metrics are better), the metrics are rescaled to a best of 0, and
// once the survivor memory is full one decision per symbol is traced back
// and appended to the output buffer. In double and in single.
#pragma once

#include <cstdint>

#include "kernels/ref_modulator.h"

namespace cpm {

// Metric of an unreachable state and floor of every rescaled metric (exact
// in double and in single).
inline constexpr double kUnreachableMetric = -1e7;

// The buffers, tables and survivor memory the search reads and writes (work
// vectors of the block).
template <class Real>
struct SearchView {
    using Complex = typename RealTraits<Real>::Complex;
    std::int32_t m = 2;
    std::int32_t sps = 1;
    std::int32_t d = 1;          // traceback length: D + 1 survivor columns
    std::int32_t nh = 1;
    std::int32_t numStates = 1;
    Complex* inputBuff = nullptr;
    std::int32_t inputCapacity = 1;
    std::int32_t* inBuffBotIdx = nullptr;
    std::int32_t* inBuffDtAvail = nullptr;
    std::int32_t* outputBuff = nullptr;
    std::int32_t outputCapacity = 1;
    std::int32_t* outBuffTopIdx = nullptr;
    std::int32_t* outBuffDtAvail = nullptr;
    Complex* rxSym = nullptr;     // sps
    Complex* refSym = nullptr;    // sps x M
    Real* metricVec = nullptr;    // M
    const Complex* trOutput = nullptr;
    const Real* trNxtPhase = nullptr;
    const std::int32_t* trInput = nullptr;
    Real* pathMemMetric = nullptr;
    Real* tmpPMemMetric = nullptr;
    std::int32_t* decStMemInput = nullptr;   // (D + 1) x states
    std::int32_t* decStMemPrevSt = nullptr;  // (D + 1) x states
    std::int32_t* decPathPos = nullptr;
    bool* decTBack = nullptr;
    std::int32_t* hCurrentIdx = nullptr;
};

// Decides every complete symbol waiting in the input buffer; samples fewer
// than one symbol stay for the next call.
template <class Real>
void viterbiDecodeSymbols(const SearchView<Real>& v);

extern template void viterbiDecodeSymbols<double>(const SearchView<double>& v);
extern template void viterbiDecodeSymbols<float>(const SearchView<float>& v);

}  // namespace cpm
