/*
 * Builds the tables that give, for each modulation-index position, state and symbol, the waveform
 * of the branch and the state it reaches. A state number is the phase index times M^(L-1) plus the
 * memory state. computePhaseOffsets must run first: it fills phase and phaseNew, which
 * buildPhaseTrellis reads and rewrites when L > 1, so positions are built in order from 0. Both
 * drive the one reference modulator of the view, whose ring and phase are shared scratch.
 * resetPathMetrics touches only the decoder's metrics and flags.
 */
#include "kernels/phase_trellis.h"

#include <cmath>
#include <vector>

#include "kernels/phase_wrap.h"
#include "kernels/symbol_conversions.h"
#include "kernels/trellis_constants.h"

namespace cpm {

namespace {

// A state number held as a real, as an index (always within the table).
std::int64_t stateIndex(double next, std::int32_t numStates) {
    // Anything outside the table, NaN included, falls to state 0.
    return next >= 0.0 && next < static_cast<double>(numStates) ? static_cast<std::int64_t>(next) : 0;
}

// Bipolar memory digits of memory state mem (digit 0 the most recent).
void memoryDigits(std::int32_t mem, std::int32_t m, std::int32_t l, std::int32_t* out) {
    // With M = 2 and L = 3, memory state 1 has the digits 0, 1 and gives -1, 1.
    symbolToDigitsInt32(&mem, m, 1, false, false, out, m, l - 1, true);
}

}  // namespace

std::int32_t wrapIndex(std::int32_t x, std::int32_t d, std::int32_t n) {
    if (n <= 0) {
        return 0;
    }
    // The sum is taken in 64 bits so that x + d cannot overflow.
    std::int64_t s = std::int64_t{x} + d;
    if (d >= 0) {
        return static_cast<std::int32_t>(s % n);
    }
    if (s < 0) {
        // Rounds the number of cycles up: x = 0, d = -1, n = 3 gives s = -1, one cycle added,
        // result 2.
        s += ((-s + n - 1) / n) * n;  // as often as needed to make it non-negative
    }
    return static_cast<std::int32_t>(s);
}

double memoryStatesPower(std::int32_t m, std::int32_t l) {
    // For M = 2 and L = 4, e = 3 makes result 2 and base 4, then e = 1 makes result 8. Being a
    // double, it can hold counts beyond int32.
    double result = 1.0;
    double base = m;
    for (std::int32_t e = l - 1; e > 0; e >>= 1) {
        if ((e & 1) != 0) {
            result *= base;
        }
        base *= base;
    }
    return result;
}

// Reads the prehistory as base-M digits, the most recent the most significant: values 1, -1 with M
// = 2 and L = 3 are indices 1, 0, so state 2. Unless count is 1, at least L - 1 values must be
// there.
template <class Real>
std::int32_t startingMemoryState(const Real* prehistory, std::int32_t count, std::int32_t m, std::int32_t l) {
    if (l <= 1 || count < 1) {
        return 0;
    }
    std::vector<Real> digits(static_cast<std::size_t>(l - 1));
    for (std::int32_t k = 0; k < l - 1; ++k) {
        digits[static_cast<std::size_t>(k)] = count == 1 ? prehistory[0] : prehistory[k];
    }
    std::uint32_t state = 0;
    digitsToSymbol(digits.data(), m, l - 1, 1, &state, true);
    return static_cast<std::int32_t>(state);
}

// Finds the phase each memory state has built up by running its L - 1 symbols through the
// modulator, then shifts all of them so that the starting state has exactly the wanted offset, up
// to rounding.
template <class Real>
void computePhaseOffsets(const TrellisView<Real>& v, const Real* prehistory, std::int32_t prehistoryCount,
                         Real phaseOffset) {
    const std::int32_t memory = v.l - 1;
    if (memory > 0) {
        // The symbols before the first one used the last index positions, so the walk goes
        // backwards from nh - 1. The bare h values stand for a history of +1 symbols, the same for
        // every memory state.
        std::int32_t pos = wrapIndex(0, -1, v.nh);
        for (std::int32_t k = 0; k < memory; ++k) {
            v.preHistData[k] = v.h[pos];
            pos = pos == 0 ? v.nh - 1 : pos - 1;
        }
    }
    for (std::int32_t mem = 0; mem < v.mpow; ++mem) {
        v.stPhase[0] = Real(0);
        if (memory > 0) {
            memoryDigits(mem, v.m, v.l, v.stData);
            std::int32_t pos = wrapIndex(0, -1, v.nh);
            for (std::int32_t k = 0; k < memory; ++k) {
                v.tmpInitData[k] = static_cast<Real>(v.stData[k]) * v.h[pos];
                pos = pos == 0 ? v.nh - 1 : pos - 1;
            }
        }
        refModReset(v.refMod);
        refModPrime(v.refMod, v.preHistData, &v.stPhase[0]);
        // Digit 0 is the most recent, so counting down feeds the oldest symbol first. The samples
        // go to scratch; only the phase is kept.
        for (std::int32_t k = memory - 1; k >= 0; --k) {
            refModFilter(v.refMod, &v.tmpInitData[k]);
            refModIntegrate(v.refMod, v.refMod.modOutVec);
        }
        v.phase[mem] = *v.refMod.phState;
    }
    const std::int32_t start = startingMemoryState(prehistory, prehistoryCount, v.m, v.l);
    // Phases 0.5 and 1.5 with starting state 1 and offset 0 become -1 and 0.
    const Real delta0 = phaseOffset - v.phase[start];
    for (std::int32_t mem = 0; mem < v.mpow; ++mem) {
        v.phase[mem] += delta0;
    }
    // Repeats the first block for every phase index. phaseNew gets it too because the first
    // buildPhaseTrellis call copies phaseNew over phase.
    for (std::int32_t p = 0; p < v.p; ++p) {
        for (std::int32_t mem = 0; mem < v.mpow; ++mem) {
            const std::int64_t st = std::int64_t{p} * v.mpow + mem;
            v.phase[st] = v.phase[mem];
            v.phaseNew[st] = v.phase[mem];
        }
    }
}

template <class Real>
void buildPhaseTrellis(const TrellisView<Real>& v, std::int32_t position) {
    using C = TrellisConstants<Real>;
    const std::int32_t memory = v.l - 1;
    const std::int32_t m = v.m;
    const Real hi = v.h[position];
    const Real delta = C::kTwoPi / static_cast<Real>(v.p);
    const Real numStates = static_cast<Real>(v.numStates);
    // Takes over the offsets the previous position left for its successor states. Building a
    // position twice or out of order would start from the wrong phases.
    if (memory > 0) {
        for (std::int32_t st = 0; st < v.numStates; ++st) {
            v.phase[st] = v.phaseNew[st];
        }
    }
    // The index position of the oldest memory symbol, (i + 1 - L) mod nh.
    std::int32_t oldest = position;
    for (std::int32_t k = 0; k < memory; ++k) {
        oldest = oldest == 0 ? v.nh - 1 : oldest - 1;
    }
    for (std::int32_t p = 0; p < v.p; ++p) {
        for (std::int32_t mem = 0; mem < v.mpow; ++mem) {
            const std::int64_t st = std::int64_t{p} * v.mpow + mem;
            v.stPhase[st] = static_cast<Real>(p) * delta;
            std::int32_t* digits = memory > 0 ? v.stData + st * memory : nullptr;
            if (memory > 0) {
                memoryDigits(mem, m, v.l, digits);
                std::int32_t pos = wrapIndex(position, -1, v.nh);
                for (std::int32_t k = 0; k < memory; ++k) {
                    v.tmpInitData[k] = static_cast<Real>(digits[k]) * v.h[pos];
                    pos = pos == 0 ? v.nh - 1 : pos - 1;
                }
            }
            // Uses phase[mem], the entry of phase index 0, since stPhase already adds the part
            // that depends on p.
            Real start = v.stPhase[st] + v.phase[mem];
            for (std::int32_t u = 0; u < m; ++u) {
                const std::int32_t a = 2 * u - m + 1;
                // Position is the outermost dimension, then state, then symbol. trInput has no
                // position dimension, as the symbol values are the same at each one.
                const std::int64_t branch = (std::int64_t{position} * v.numStates + st) * m + u;
                v.trInput[st * m + u] = a;
                // Each symbol needs a fresh start, because filtering the previous one changed the
                // ring and the phase. Priming refills the ring from memory and sets the phase to
                // start last, so the memory symbols are not counted twice.
                refModReset(v.refMod);
                refModPrime(v.refMod, v.tmpInitData, &start);
                const Real value = static_cast<Real>(a) * hi;
                refModFilter(v.refMod, &value);
                refModIntegrate(v.refMod, v.trOutput + branch * v.sps);
                Real next = 0;
                if (memory == 0) {
                    // Without memory the symbol's whole phase change, h pi a, lands in the next
                    // state at once. With h = 0.5, P = 4, state 0 and a = -1, theta wraps to 3 pi
                    // / 2 and the next state is 3.
                    const Real theta = wrapNonNegative((hi * C::kPi) * static_cast<Real>(a) + v.stPhase[st]);
                    // Adding 0.5 before the floor rounds to the nearest index, so a small rounding
                    // error cannot drop a state. A theta close to 2 pi gives index P, which fmod
                    // folds to 0.
                    next = C::fmodOf(C::floorOf(theta / delta + Real(0.5)), numStates);
                } else {
                    // Only the symbol leaving the memory moves the phase index; those still in it
                    // are carried by the memory state.
                    const std::int32_t aOld = digits[memory - 1];
                    const Real theta =
                        wrapNonNegative(static_cast<Real>(aOld) * (v.h[oldest] * C::kPi) + v.stPhase[st]);
                    std::int32_t* successor = v.tmpDataInt + (st * m + u) * memory;
                    // The new symbol becomes digit 0 and the others move back one place, dropping
                    // aOld.
                    successor[0] = a;
                    for (std::int32_t k = 1; k < memory; ++k) {
                        successor[k] = digits[k - 1];
                    }
                    std::uint32_t m1 = 0;
                    digitsToSymbolInt32(successor, m, memory, 1, &m1, true);
                    next = C::fmodOf(static_cast<Real>(v.mpow) * C::floorOf(theta / delta + Real(0.5)) +
                                         static_cast<Real>(m1),
                                     numStates);
                    // Several branches can reach one successor; the last one written stays. The
                    // wrap keeps the stored phase under one turn in magnitude.
                    v.phaseNew[stateIndex(static_cast<double>(next), v.numStates)] =
                        RealTraits<Real>::wrap(*v.refMod.phState);
                }
                v.trNxtPhase[branch] = next;
            }
        }
    }
}

// Puts every other state 1e7 behind the starting one. startState is used directly as an index, so
// it must lie in 0 to numStates - 1.
template <class Real>
void resetPathMetrics(const TrellisView<Real>& v, std::int32_t startState) {
    for (std::int32_t st = 0; st < v.numStates; ++st) {
        v.pathMemMetric[st] = Real(-1e7);
        v.tmpPMemMetric[st] = Real(-1e7);
    }
    v.pathMemMetric[startState] = Real(0);
    *v.decTBack = false;
    *v.decPathPos = -1;
}

// The header only declares the templates, so another element type needs its own lines here.
template std::int32_t startingMemoryState<double>(const double*, std::int32_t, std::int32_t, std::int32_t);
template std::int32_t startingMemoryState<float>(const float*, std::int32_t, std::int32_t, std::int32_t);
template void computePhaseOffsets<double>(const TrellisView<double>&, const double*, std::int32_t, double);
template void computePhaseOffsets<float>(const TrellisView<float>&, const float*, std::int32_t, float);
template void buildPhaseTrellis<double>(const TrellisView<double>&, std::int32_t);
template void buildPhaseTrellis<float>(const TrellisView<float>&, std::int32_t);
template void resetPathMetrics<double>(const TrellisView<double>&, std::int32_t);
template void resetPathMetrics<float>(const TrellisView<float>&, std::int32_t);

}  // namespace cpm
