// The decode loop written out step by step in its plainest form, on its own
// copies of the decoder state: branch metrics from their formulas, the shared
// add-compare-select step, and a traceback of D + 1 ring entries per step.
// Used to check every output bit and every work vector of the frame decoders.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "ShiftRegisterEncoder.h"
#include "acs/AddCompareSelect.h"
#include "vitdec/DecoderState.h"

namespace vittest {

// M is the metric type: int32_t for quantized input, float or double for unquantized input. Call
// frame() once per frame; the public vectors then hold the state to compare with.
template <typename M>
class ReferenceDecoder {
public:
    ReferenceDecoder(Trellis trellis, int32_t depth, int32_t mode, int32_t softBits, M ceiling)
        : t_(std::move(trellis)), depth_(depth), mode_(mode), softBits_(softBits), ceiling_(ceiling)
    {
        reset();
    }

    void reset()
    {
        // State 0 starts at metric 0 and the others at the ceiling, because the encoder starts in
        // state 0. The ring has depth + 1 columns of S entries, and column p, state s sits at p *
        // S + s.
        const int32_t S = t_.numStates;
        sm.assign(S, ceiling_);
        sm[0] = M(0);
        temp.assign(S, M(0));
        bm.assign(size_t{1} << t_.n, M(0));
        tbState.assign(static_cast<size_t>(depth_ + 1) * S, 0);
        tbInput.assign(static_cast<size_t>(depth_ + 1) * S, 0);
        ptr = 0;
    }

    // One frame of depunctured values with a flag per value telling whether it counts.
    // Returns one decided symbol per trellis step.
    std::vector<uint32_t> frame(const std::vector<double>& values, const std::vector<bool>& counts)
    {
        // Only mode 1 carries metrics, ring and pointer from one frame to the next.
        if (mode_ != 1) {
            reset();
        }
        const int32_t n = t_.n;
        const int32_t S = t_.numStates;
        const int32_t D = depth_;
        const int32_t F = static_cast<int32_t>(values.size()) / n;
        std::vector<uint32_t> symbols(F, 0);
        int32_t savedState = 0;
        int32_t savedColumn = 0;
        for (int32_t i = 0; i < F; ++i) {
            branchMetrics(&values[i * n], counts, i * n);
            int32_t best = acs();
            // Mode 3 assumes the encoder ended in state 0, so the final traceback starts there
            // whatever the metrics say.
            if (mode_ == 3 && i == F - 1) best = 0;
            int32_t p = ptr;
            // The column is saved now because ptr moves on at the end of this step.
            if (mode_ != 1 && i == F - 1) {
                savedState = best;
                savedColumn = p;
            }
            // Mode 1 decides at each step. Right after a reset its first D tracebacks end in
            // columns not yet written, whose zeros give symbol 0. The other modes wait until D + 1
            // columns are filled.
            if (mode_ == 1 || i >= D) {
                int32_t s = best;
                uint32_t sym = 0;
                // The last of the D + 1 reads supplies the symbol from D steps back. With D = 2
                // and p = 0 the columns read are 0, 2, 1.
                for (int32_t d = 0; d <= D; ++d) {
                    sym = tbInput[p * S + s];
                    s = static_cast<int32_t>(tbState[p * S + s]);
                    p = p < 1 ? D : p - 1;
                }
                symbols[mode_ == 1 ? i : i - D] = sym;
            }
            ptr = ptr < D ? ptr + 1 : 0;
        }
        // The last D symbols come from one traceback, written backwards. With F = 10 and D = 3 the
        // loop above fills 0 to 6 and this one 9, 8, 7. D must not exceed F, or the index would
        // fall below 0.
        if (mode_ != 1) {
            int32_t s = savedState;
            int32_t p = savedColumn;
            for (int32_t j = 0; j < D; ++j) {
                symbols[F - 1 - j] = tbInput[p * S + s];
                s = static_cast<int32_t>(tbState[p * S + s]);
                p = p < 1 ? D : p - 1;
            }
        }
        return symbols;
    }

    std::vector<M> sm, temp, bm;
    std::vector<uint32_t> tbState, tbInput;
    int32_t ptr = 0;

private:
    void branchMetrics(const double* rx, const std::vector<bool>& counts, size_t offset)
    {
        const int32_t n = t_.n;
        // The top bit of c belongs to the first value of the step. A value that does not count
        // adds nothing for any c, so it favours no branch.
        for (uint32_t c = 0; c < bm.size(); ++c) {
            if constexpr (std::is_same_v<M, int32_t>) {
                // With 3 soft bits, v = 5 costs 5 against an expected 0 and 7 - 5 = 2 against an
                // expected 1.
                const uint32_t largest = (1u << softBits_) - 1u;
                uint32_t sum = 0;
                for (int32_t i = n - 1; i >= 0; --i) {
                    if (!counts[offset + i]) continue;
                    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(rx[i]));
                    sum += ((c >> (n - 1 - i)) & 1u) != 0 ? largest - v : v;
                }
                bm[c] = static_cast<int32_t>(sum);
            } else {
                // Code bit 0 is expected at +1 and bit 1 at -1. For x = 0.8 the squared distances
                // are 0.04 and 3.24. The squares are added in type M from the last value to the
                // first, and this order affects the rounding.
                M sum = M(0);
                for (int32_t i = n - 1; i >= 0; --i) {
                    if (!counts[offset + i]) continue;
                    const M x = static_cast<M>(rx[i]);
                    const M d = ((c >> (n - 1 - i)) & 1u) != 0 ? x + M(1) : x - M(1);
                    sum = sum + static_cast<M>(static_cast<double>(d) * static_cast<double>(d));
                }
                bm[c] = sum;
            }
        }
    }

    int32_t acs()
    {
        const int32_t A = 1 << t_.k;
        if constexpr (std::is_same_v<M, double>) {
            return addCompareSelectDouble(t_.numStates, bm.data(), temp.data(), sm.data(), tbState.data(),
                                          tbInput.data(), &ptr, t_.outputs.data(), t_.nextStates.data(), A, &ceiling_);
        } else if constexpr (std::is_same_v<M, float>) {
            return addCompareSelectSingle(t_.numStates, bm.data(), temp.data(), sm.data(), tbState.data(),
                                          tbInput.data(), &ptr, t_.outputs.data(), t_.nextStates.data(), A, &ceiling_);
        } else {
            return addCompareSelectInt32(t_.numStates, bm.data(), temp.data(), sm.data(), tbState.data(),
                                         tbInput.data(), &ptr, t_.outputs.data(), t_.nextStates.data(), A, &ceiling_);
        }
    }

    Trellis t_;
    int32_t depth_;
    int32_t mode_;
    int32_t softBits_;
    M ceiling_;
};

} // namespace vittest
