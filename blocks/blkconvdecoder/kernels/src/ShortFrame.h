// The frame loop of hard and soft decisions on a shift-register trellis whose
// metrics may run in 16-bit lanes: runs of up to kShortRun steps through
// ShortMetricPath while their branch metrics and the state metrics fit, the
// exact 32-bit step otherwise, one traceback chain across both. Output bits,
// work vectors, pointer and saved state are those of the plain loop. The path
// (built for this trellis, its columns all in the ring) and the chain may
// come from the block's cache; the path leaves every column in the ring.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "ShortBranchMetrics.h"
#include "ShortMetricPath.h"
#include "SurvivorChain.h"
#include "vitdec/BranchMetrics.h"
#include "vitdec/VitDecRecord.h"

namespace vitdec {

inline constexpr int32_t kShortRun = 64;

template <typename Out>
inline void writeSymbol(Out* output, int64_t m, int32_t k, uint32_t sym);

// The branch-metric kernel of the table that the record's selection and input type pick.
template <typename In, typename Era>
inline bool recordHasOwnKernel(const VitDecRecord& r, SelectionKind& kind)
{
    kind = r.hasErasurePort ? (std::is_same_v<Era, double> ? SelectionKind::doubleErasures
                                                           : SelectionKind::booleanErasures)
                            : (r.isPunctured ? SelectionKind::punctureMask : SelectionKind::none);
    int32_t column = 0;
    if constexpr (std::is_same_v<In, double>) column = 0;
    else if constexpr (std::is_same_v<In, float>) column = 1;
    else if constexpr (std::is_same_v<In, int8_t>) column = 2;
    else if constexpr (std::is_same_v<In, uint8_t>) column = 3;
    else if constexpr (std::is_same_v<In, int16_t>) column = 4;
    else if constexpr (std::is_same_v<In, uint16_t>) column = 5;
    else if constexpr (std::is_same_v<In, int32_t>) column = 6;
    else column = 7;
    return r.branchMetric.quantized == quantizedBranchMetricTable[9 * static_cast<int32_t>(kind) + column];
}

template <typename In, typename Era, typename Out, typename ExactStep, typename BranchMetrics>
void decodeShortFrame(const VitDecRecord& r, Out* output, ShortMetricPath& path, ChainMemory& chainMemory,
                      ExactStep&& exactStep, BranchMetrics&& branchMetrics, int32_t& savedState,
                      int32_t& savedColumn)
{
    const int32_t F = r.numSteps;
    const int32_t n = r.numCodedBits;
    const int32_t k = r.numUncodedBits;
    const int32_t D = r.tracebackDepth;
    const bool continuous = r.opMode == kVitDecContinuous;
    const bool terminated = r.opMode == kVitDecTerminated;
    int32_t* sm = static_cast<int32_t*>(r.stateMetric);
    int32_t* temp = static_cast<int32_t*>(r.tempMetric);
    const In* rx = static_cast<const In*>(r.isPunctured ? r.preDecodVect : r.inputSignal);
    const void* selection = r.isPunctured ? r.expEraPuncVect : (r.hasErasurePort ? r.erasureSignal : nullptr);

    SelectionKind kind = SelectionKind::none;
    const bool ownKernel = recordHasOwnKernel<In, Era>(r, kind);
    auto fillMetrics = [&](int32_t first, int32_t count, ShortStepMetrics* steps, int16_t* largest) {
        if (!ownKernel) {
            return shortBranchMetricsByKernel(r.branchMetric.quantized, rx, sizeof(In), selection, sizeof(Era), n,
                                              r.softBits, first, count, steps, largest);
        }
        switch (kind) {
        case SelectionKind::none:
            return shortBranchMetrics<In, SelectionKind::none>(rx, selection, n, r.softBits, first, count, steps,
                                                               largest);
        case SelectionKind::punctureMask:
            return shortBranchMetrics<In, SelectionKind::punctureMask>(rx, selection, n, r.softBits, first, count,
                                                                       steps, largest);
        case SelectionKind::doubleErasures:
            return shortBranchMetrics<In, SelectionKind::doubleErasures>(rx, selection, n, r.softBits, first, count,
                                                                         steps, largest);
        default:
            return shortBranchMetrics<In, SelectionKind::booleanErasures>(rx, selection, n, r.softBits, first,
                                                                          count, steps, largest);
        }
    };

    SurvivorChain chain(chainMemory, D, path);
    ShortStepMetrics runMetrics[kShortRun];
    int16_t runLargest[kShortRun];
    uint32_t runSymbols[kShortRun];
    auto advance = [&](int32_t p, int32_t steps) {
        const int32_t q = p + steps % (D + 1);
        return q > D ? q - (D + 1) : q;
    };

    bool lastWasShort = false;
    int32_t i = 0;
    while (i < F) {
        if (!path.active()) {
            path.enter(sm);
        }
        if (path.active()) {
            // Outside continuous mode the last step is closed on its own (its best state is saved, and forced
            // to 0 in terminated mode), so a run stops before it.
            const bool closing = !continuous && i == F - 1;
            int32_t limit = std::min(kShortRun, F - i);
            if (!continuous && !closing && i + limit == F) {
                --limit;
            }
            const int32_t fit = fillMetrics(i, limit, runMetrics, runLargest);
            if (fit > 0) {
                const int32_t p = *r.tbPtr;
                const int32_t traceFrom = closing ? fit : (continuous ? 0 : std::max(0, D - i));
                int32_t best = 0;
                const int32_t writeFrom = std::max(0, F - (D + 1) - i);
                const int32_t done =
                    path.run(runMetrics, runLargest, fit, p, traceFrom, writeFrom, chain, runSymbols, best);
                if (done > 0) {
                    const int32_t firstBit = continuous ? i : i - D;
                    if (k == 1) {
                        for (int32_t j = std::min(traceFrom, done); j < done; ++j) {
                            output[firstBit + j] = static_cast<Out>(runSymbols[j] & 1u);
                        }
                    } else {
                        for (int32_t j = std::min(traceFrom, done); j < done; ++j) {
                            writeSymbol(output, firstBit + j, k, runSymbols[j]);
                        }
                    }
                    if (closing) {
                        best = terminated ? 0 : best;
                        savedState = best;
                        savedColumn = p;
                        if (i >= D) {
                            writeSymbol(output, i - D, k, chain.symbol(best, p));
                        }
                    }
                    *r.tbPtr = advance(p, done);
                    i += done;
                    lastWasShort = true;
                    continue;
                }
            }
            path.leave(sm, temp);
        }
        // The exact 32-bit step.
        branchMetrics(i);
        int32_t best = exactStep();
        if (terminated && i == F - 1) {
            best = 0;
        }
        const int32_t p = *r.tbPtr;
        if (!continuous && i == F - 1) {
            savedState = best;
            savedColumn = p;
        }
        if (continuous || i >= D) {
            writeSymbol(output, continuous ? i : i - D, k, chain.symbol(best, p));
        }
        *r.tbPtr = p < D ? p + 1 : 0;
        lastWasShort = false;
        ++i;
    }
    if (path.active()) {
        path.leave(sm, temp);
    }
    if (lastWasShort) {
        branchMetrics(F - 1); // the branch metrics the last step left in the work vector
    }
}

} // namespace vitdec
