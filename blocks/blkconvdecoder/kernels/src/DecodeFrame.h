// The frame decoder, one instance per input element type, erasure element
// type, output element type and decision class (unquantized or hard/soft).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "FloatingShiftRoute.h"
#include "FrameCacheData.h"
#include "ShiftRegisterPath.h"
#include "ShortFrame.h"
#include "ShortMetricPath.h"
#include "SurvivorChain.h"
#include "acs/AddCompareSelect.h"
#include "vitdec/InputValueChecks.h"
#include "vitdec/VitDecRecord.h"

namespace vitdec {

// Decodes one frame by the Viterbi algorithm. decodeFrame checks and depunctures the input where
// asked, then runs each trellis step: branch metrics, add-compare-select into one column of a ring
// of D + 1 survivor columns, and traceback to the decision D steps back. State metrics, ring and
// *r.tbPtr live in the record, so in continuous mode the next frame goes on from them; the other
// modes close the frame with a traceback over its last D steps. The addCompareSelect overloads
// give the general trellis step one name for the three metric types.
inline int32_t addCompareSelect(int32_t S, const double* bm, double* temp, double* sm, uint32_t* tbState,
                                uint32_t* tbInput, const int32_t* tbPtr, const uint32_t* out, const uint32_t* next,
                                int32_t A, const double* maxVal)
{
    return addCompareSelectDouble(S, bm, temp, sm, tbState, tbInput, tbPtr, out, next, A, maxVal);
}
inline int32_t addCompareSelect(int32_t S, const float* bm, float* temp, float* sm, uint32_t* tbState,
                                uint32_t* tbInput, const int32_t* tbPtr, const uint32_t* out, const uint32_t* next,
                                int32_t A, const float* maxVal)
{
    return addCompareSelectSingle(S, bm, temp, sm, tbState, tbInput, tbPtr, out, next, A, maxVal);
}
inline int32_t addCompareSelect(int32_t S, const int32_t* bm, int32_t* temp, int32_t* sm, uint32_t* tbState,
                                uint32_t* tbInput, const int32_t* tbPtr, const uint32_t* out, const uint32_t* next,
                                int32_t A, const int32_t* maxVal)
{
    return addCompareSelectInt32(S, bm, temp, sm, tbState, tbInput, tbPtr, out, next, A, maxVal);
}

// Writes decided symbol sym at symbol position m, k bits, most significant first.
template <typename Out>
inline void writeSymbol(Out* output, int64_t m, int32_t k, uint32_t sym)
{
    Out* dst = output + m * k;
    for (int32_t j = 0; j < k; ++j) {
        // For k = 3 and sym = 6 the shifts 2, 1, 0 give the outputs 1, 1, 0.
        dst[j] = static_cast<Out>((sym >> (k - 1 - j)) & 1u);
    }
}

// Counts a nonzero entry of whatever value as one, the same test depuncture uses to consume an
// input value.
inline int32_t countTransmitted(const uint8_t* pattern, int32_t length)
{
    int32_t ones = 0;
    for (int32_t i = 0; i < length; ++i) {
        ones += pattern[i] != 0 ? 1 : 0;
    }
    return ones;
}

// Spreads the received values over the transmitted positions of the depunctured
// frame and, with an erasure input, builds its selection vector (punctured
// positions read as erased).
template <typename In, typename Era>
void depuncture(const VitDecRecord& r)
{
    const In* input = static_cast<const In*>(r.inputSignal);
    In* pre = static_cast<In*>(r.preDecodVect);
    const uint8_t* pattern = r.puncPattern;
    const int32_t P = r.puncLength;
    const int32_t L = r.depuncLength;
    // An empty pattern has no entry to read at q = 0, so both vectors stay as they are.
    if (P < 1) {
        return;
    }
    int64_t j = 0;
    for (int32_t i = 0, q = 0; i < L; ++i) {
        if (pattern[q] != 0) {
            // j moves only at transmitted positions: pattern 1, 0, 1 with L = 6 puts inputs 0, 1,
            // 2, 3 at positions 0, 2, 3, 5. Positions 1 and 4 keep their old content, and the
            // selection vector has to keep them out of the metrics.
            pre[i] = input[j++];
        }
        q = q + 1 < P ? q + 1 : 0;
    }
    if (r.hasErasurePort) {
        const Era* erasures = static_cast<const Era*>(r.erasureSignal);
        Era* selection = static_cast<Era*>(r.expEraPuncVect);
        int64_t e = 0;
        for (int32_t i = 0, q = 0; i < L; ++i) {
            // Erasures arrive one per received value, not per depunctured position, so e counts
            // separately from i. Without an erasure port this loop is skipped and the vector at
            // expEraPuncVect is used as it stands.
            selection[i] = pattern[q] != 0 ? erasures[e++] : Era(1);
            q = q + 1 < P ? q + 1 : 0;
        }
    }
}

// Takes all it needs from record; the three unnamed pointers are not used. Quantized decisions
// accumulate int32_t metrics, unquantized ones metrics of the input's own type.
template <typename In, typename Era, typename Out, bool Quantized>
void decodeFrame(void*, void*, void*, VitDecRecord* record)
{
    using M = std::conditional_t<Quantized, int32_t, In>;
    const VitDecRecord& r = *record;
    const int32_t F = r.numSteps;
    const int32_t n = r.numCodedBits;
    const int32_t k = r.numUncodedBits;
    const int32_t D = r.tracebackDepth;
    const int32_t S = r.numStates;
    const bool continuous = r.opMode == kVitDecContinuous;
    const bool terminated = r.opMode == kVitDecTerminated;

    // A frame shorter than the traceback depth cannot be closed outside
    // continuous mode: decode nothing and leave the output as it is.
    if (!continuous && F < D) {
        // F == D passes this test: the steps then write no symbol and the closing traceback writes
        // the whole frame.
        return;
    }

    if constexpr (Quantized) {
        if (r.inputCheckEnabled) {
            int64_t count = static_cast<int64_t>(F) * n;
            if (r.isPunctured) {
                // The raw input holds only transmitted values: F = 6 and n = 2 with a pattern of
                // length 3 and two ones give 12 / 3 * 2 = 8 values to check.
                count = r.puncLength > 0 ? (count / r.puncLength) * countTransmitted(r.puncPattern, r.puncLength) : 0;
            }
            // Comes before depuncturing and the first step, so metrics, ring and output are still
            // untouched if it throws.
            checkInputValues(static_cast<const In*>(r.inputSignal), static_cast<int32_t>(count), r.softBits);
        }
    }

    if (r.isPunctured) {
        depuncture<In, Era>(r);
    }

    const In* rxBase = static_cast<const In*>(r.isPunctured ? r.preDecodVect : r.inputSignal);
    const Era* selBase = static_cast<const Era*>(r.isPunctured ? r.expEraPuncVect : r.erasureSignal);
    const bool hasSelection = r.isPunctured || r.hasErasurePort;
    Out* output = static_cast<Out*>(r.outputSignal);
    M* bm = static_cast<M*>(r.bMetric);
    M* temp = static_cast<M*>(r.tempMetric);
    M* sm = static_cast<M*>(r.stateMetric);
    const M* maxVal = static_cast<const M*>(r.maxVal);
    const int32_t A = int32_t{1} << k;

    auto branchMetrics = [&](int32_t i) {
        const In* rx = rxBase + static_cast<int64_t>(i) * n;
        const void* sel = hasSelection ? static_cast<const void*>(selBase + static_cast<int64_t>(i) * n) : nullptr;
        if constexpr (Quantized) {
            r.branchMetric.quantized(bm, rx, n, r.softBits, sel);
        } else {
            r.branchMetric.unquantized(bm, rx, n, sel);
        }
    };
    // The ring has columns 0 to D, so for D = 2 the pointer runs 0, 1, 2, 0.
    auto advancePointer = [&] { *r.tbPtr = *r.tbPtr < D ? *r.tbPtr + 1 : 0; };

    int32_t savedState = 0;
    int32_t savedColumn = 0;

    // The trellis steps, with the step and the traceback chosen once per frame.
    auto steps = [&](auto&& acsStep, auto&& traceSymbol) {
        for (int32_t i = 0; i < F; ++i) {
            branchMetrics(i);
            // Has to precede traceSymbol, which starts in the column this step has just filled.
            int32_t best = acsStep();
            if (terminated && i == F - 1) {
                // A terminated frame ends in state 0 by definition, so its last traceback starts
                // there whatever the metrics say.
                best = 0;
            }
            const int32_t p = *r.tbPtr;
            if (!continuous && i == F - 1) {
                // Kept for the closing traceback, with the column taken before advancePointer
                // moves on.
                savedState = best;
                savedColumn = p;
            }
            if (continuous || i >= D) {
                // Step i decides the symbol of step i - D. Continuous mode writes it at position
                // i, so a frame's first D symbols belong to earlier steps; the other modes drop
                // that delay by waiting until i reaches D.
                writeSymbol(output, continuous ? i : i - D, k, traceSymbol(best, p));
            }
            advancePointer();
        }
    };
    // The traceback chain: the block's, carried over from the last frame in
    // continuous mode (where every step traces back), or this frame's own.
    VitDecFrameCache* cache = r.frameCache;
    ChainMemory ownChain;
    ChainMemory& chainMemory = cache != nullptr ? cache->chain : ownChain;
    if (!continuous) {
        // These modes trace nothing before step D, so a chain left by an earlier frame does not
        // describe the columns written since.
        chainMemory.valid = false;
    }

    // Runs the steps with the traceback reading its survivor entries from survivors.
    auto runRoute = [&](auto&& acsStep, const auto& survivors) {
        // A chain covers D + 1 columns and must fit the cached depth; deeper tracebacks walk the
        // whole ring at each step instead.
        if (D <= kMaxCachedDepth - 1) {
            SurvivorChain chain(chainMemory, D, survivors);
            steps(acsStep, [&](int32_t best, int32_t p) { return chain.symbol(best, p); });
        } else {
            steps(acsStep, [&](int32_t best, int32_t p) {
                uint32_t s = static_cast<uint32_t>(best);
                uint32_t sym = 0;
                for (int32_t d = 0; d <= D; ++d) {
                    // The input is read before s is replaced by its predecessor. With D = 2 and p
                    // = 0 the walk visits columns 0, 2, 1, and the symbol returned is that of
                    // column 1, the oldest.
                    sym = survivors.input(p, s);
                    s = survivors.predecessor(p, s);
                    p = p < 1 ? D : p - 1;
                }
                return sym;
            });
        }
    };
    const RingSurvivors ring{r.tbState, r.tbInput, S};

    // The cache already holds the answer for its trellis; without one the table is tested here. An
    // empty frame skips the set-up and runs no step.
    if (F > 0 && (cache != nullptr ? cache->shiftPath : qualifiesForShiftPath(S, k, r.nextStateTable))) {
        ShiftBranches ownBranches;
        if (cache == nullptr) {
            ownBranches.load(S, r.outputTable);
        }
        const ShiftBranches& branches = cache != nullptr ? cache->branches : ownBranches;
        const int32_t symbols = int32_t{1} << n;
        const M ceiling = *maxVal;
        auto exactStep = [&] {
            // *r.tbPtr is read at each call, so the step follows advancePointer.
            return shiftRegisterStep<M>(S, symbols, bm, temp, sm, r.tbState, r.tbInput, *r.tbPtr, branches, ceiling);
        };
        if constexpr (Quantized) {
            // Tested with this frame's own ceiling, since the cached shortPath was accepted for
            // its shape alone. Without a cached path one is built for this frame.
            if (ShortMetricPath::fits(S, n, D, ceiling)) {
                if (cache != nullptr && cache->shortPath) {
                    decodeShortFrame<In, Era>(r, output, *cache->shortPath, chainMemory, exactStep, branchMetrics,
                                              savedState, savedColumn);
                } else {
                    ShortMetricPath path(S, n, D, r.outputTable, r.tbState, r.tbInput);
                    decodeShortFrame<In, Era>(r, output, path, chainMemory, exactStep, branchMetrics, savedState,
                                              savedColumn);
                }
            } else {
                runRoute(exactStep, ring);
            }
        } else {
            runFloatingRoute<M>(S, n, r, bm, temp, sm, ceiling, exactStep, runRoute, ring);
        }
    } else {
        runRoute(
            [&] {
                // The general route reads the successors from the next-state table, so it serves
                // trellises that are not shift registers.
                return addCompareSelect(S, bm, temp, sm, r.tbState, r.tbInput, r.tbPtr, r.outputTable,
                                        r.nextStateTable, A, maxVal);
            },
            ring);
    }
    // The steps stopped at symbol F - 1 - D, and the last D symbols are still in the ring. With F
    // = 5 and D = 2 the steps wrote positions 0 to 2, and this loop writes 4, then 3.
    if (!continuous && D >= 1) {
        int32_t s = savedState;
        int32_t p = savedColumn;
        for (int32_t j = 0; j < D; ++j) {
            // Columns lie one after another, S entries each, and the 64-bit product keeps the
            // index from overflowing.
            const int64_t q = static_cast<int64_t>(p) * S + s;
            writeSymbol(output, F - 1 - j, k, r.tbInput[q]);
            s = static_cast<int32_t>(r.tbState[q]);
            p = p < 1 ? D : p - 1;
        }
    }
}

} // namespace vitdec
