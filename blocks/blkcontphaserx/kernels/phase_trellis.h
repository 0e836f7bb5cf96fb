// The multi-h phase trellis of the demodulator: phase offsets of the memory
// states, and for each index position, state and symbol the symbol's value,
// the branch's reference waveform and the state it leads to; the starting
// state and the path-metric reset. In double and in single.
#pragma once

#include <cstdint>

#include "kernels/ref_modulator.h"

namespace cpm {

// The tables and values the trellis builders read and write (work vectors
// of the block; the last five only when L > 1).
template <class Real>
struct TrellisView {
    using Complex = typename RealTraits<Real>::Complex;
    std::int32_t m = 2;
    std::int32_t l = 1;
    std::int32_t p = 1;
    std::int32_t sps = 1;
    std::int32_t nh = 1;
    const Real* h = nullptr;    // MOD_IDX
    std::int32_t mpow = 1;      // M^(L-1)
    std::int32_t numStates = 1;  // P x M^(L-1)
    Real* stPhase = nullptr;
    Real* phase = nullptr;
    Real* phaseNew = nullptr;
    std::int32_t* trInput = nullptr;
    Complex* trOutput = nullptr;
    Real* trNxtPhase = nullptr;
    Real* pathMemMetric = nullptr;
    Real* tmpPMemMetric = nullptr;
    std::int32_t* decPathPos = nullptr;
    bool* decTBack = nullptr;
    std::int32_t* stData = nullptr;
    Real* tmpInitData = nullptr;
    std::int32_t* tmpDataInt = nullptr;
    Real* preHistData = nullptr;
    RefModView<Real> refMod;
};

// Steps x by d through a cycle of n: (x + d) mod n for d >= 0, else x + d
// raised by n until it is not negative.
std::int32_t wrapIndex(std::int32_t x, std::int32_t d, std::int32_t n);

// M^(L-1) in double by repeated squaring and multiplying (1 for L = 1).
double memoryStatesPower(std::int32_t m, std::int32_t l);

// The memory state of a prehistory of L - 1 bipolar values (element 0 the
// most recent; one value stands for all): 0 for L = 1.
template <class Real>
std::int32_t startingMemoryState(const Real* prehistory, std::int32_t count, std::int32_t m, std::int32_t l);

template <class Real>
void computePhaseOffsets(const TrellisView<Real>& v, const Real* prehistory, std::int32_t prehistoryCount,
                         Real phaseOffset);
template <class Real>
void buildPhaseTrellis(const TrellisView<Real>& v, std::int32_t position);
template <class Real>
void resetPathMetrics(const TrellisView<Real>& v, std::int32_t startState);

}  // namespace cpm
