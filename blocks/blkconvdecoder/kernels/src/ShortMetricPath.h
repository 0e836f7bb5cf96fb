// The 32-bit integer metrics of hard and soft decisions, carried in 16-bit
// lanes while that is exact. When every state metric and every branch metric
// of a step lies in [0, 8191], every candidate lies in [0, 16382]: below the
// ceiling of 32767, so every next state accepts one of its two candidates, and
// no sum or difference leaves the 16-bit range. The step then needs no ceiling
// test, and its survivor entries follow from one decision bit per next state
// (which of the two predecessors won); the bits are written into the ring
// columns only when the frame ends or the exact 32-bit step takes over.
// The work vectors receive exactly what the 32-bit step writes.
//
// A run of steps keeps the metrics in registers, reads each step's branch
// metrics from a table the caller filled (ShortBranchMetrics.h), and traces
// back after every step. The largest state metric is not searched every step:
// it grows by at most the step's largest branch metric, so only a bound is
// kept and the metrics are searched when the bound passes 8191.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ShiftRegisterPath.h"
#include "ShortLanes.h"
#include "vitdec/LaneWidth.h"

namespace vitdec {

inline constexpr int32_t kShortMaxStates = 256;
inline constexpr int32_t kShortMaxCodedBits = 4;
inline constexpr int32_t kShortMaxDecisions = 16384; // (D + 1) x S decisions
inline constexpr int32_t kShortLimit = 8191;

using I32x8 = int32_t __attribute__((vector_size(32)));
using U32x8 = uint32_t __attribute__((vector_size(32)));

// The branch metric of each output symbol of one step (2^n of them), as 16-bit values.
struct ShortStepMetrics {
    alignas(32) int16_t metric[16];
};

// Lane l of entry b: bit l of b.
struct BitLanes {
    alignas(32) uint32_t lanes[256][8];
    constexpr BitLanes() : lanes{}
    {
        for (int b = 0; b < 256; ++b) {
            for (int l = 0; l < 8; ++l) {
                lanes[b][l] = static_cast<uint32_t>((b >> l) & 1);
            }
        }
    }
};
inline constexpr BitLanes kBitLanes{};

class ShortMetricPath {
public:
    static bool fits(int32_t numStates, int32_t numCodedBits, int32_t depth, int32_t ceiling)
    {
        return numStates >= 16 && numStates <= kShortMaxStates && numCodedBits >= 1 &&
               numCodedBits <= kShortMaxCodedBits && depth >= 0 &&
               (static_cast<int64_t>(depth) + 1) * numStates <= kShortMaxDecisions && ceiling > 2 * kShortLimit;
    }

    ShortMetricPath(int32_t numStates, int32_t numCodedBits, int32_t depth, const uint32_t* outputs,
                    uint32_t* tbState, uint32_t* tbInput)
        : S_(numStates), H_(numStates / 2), n_(numCodedBits), D_(depth), tbState_(tbState), tbInput_(tbInput)
    {
#if defined(__x86_64__) || defined(__i386__)
        static const bool hasWideLanes = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        wide_ = numStates >= 32 && hasWideLanes && vitDecWideLanesAllowed();
        static const bool hasMaskRegisters = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") != 0;
        }();
        wide512_ = wide_ && hasMaskRegisters && vitDecMaskRegistersAllowed();
#endif
        // For each input u, the branches leaving the even (parity 0) and odd
        // states of each pair, in next-state order.
        const int32_t S = S_;
        const int32_t H = H_;
        const int32_t n = n_;
        for (int32_t u = 0; u < 2; ++u) {
            for (int32_t parity = 0; parity < 2; ++parity) {
                const uint32_t* from = outputs + u * S + parity;
                if (wide_) {
                    for (int32_t j = 0; j < H; ++j) {
                        index_[parity][u][j] = static_cast<int16_t>((from[2 * j] & 7u) * 0x202u + 0x100u);
                    }
                    if (n == 4) {
                        for (int32_t j = 0; j < H; ++j) {
                            high_[parity][u][j] = from[2 * j] >= 8u ? -1 : 0;
                        }
                    }
                } else {
                    for (int32_t b = 0; b < n; ++b) {
                        for (int32_t j = 0; j < H; ++j) {
                            mask_[parity][u][b][j] = ((from[2 * j] >> b) & 1u) != 0 ? -1 : 0;
                        }
                    }
                }
            }
        }
        std::memset(deferred_, kInRing, static_cast<size_t>(D_) + 1);
        forgetRing();
    }

    // Something other than the decoder wrote the ring (a reset): check every
    // column's input entries again when it is next written.
    void forgetRing() { std::memset(inputsHeld_, 0, static_cast<size_t>(D_) + 1); }

    bool active() const { return active_; }

    // Takes over from the 32-bit metrics when they fit.
    bool enter(const int32_t* stateMetric)
    {
        // The metrics fit when none has a bit above the limit's (negative ones
        // do not); their OR, at least the largest, bounds their spread.
        U32x8 any = {};
        for (int32_t s = 0; s < S_; s += 8) {
            U32x8 metric;
            std::memcpy(&metric, stateMetric + s, sizeof(metric));
            any |= metric;
        }
        static_assert((kShortLimit & (kShortLimit + 1)) == 0, "the limit is all ones");
        uint32_t bits = 0;
        for (int lane = 0; lane < 8; ++lane) {
            bits |= any[lane];
        }
        if (bits > static_cast<uint32_t>(kShortLimit)) {
            return false;
        }
        for (int32_t s = 0; s < S_; s += 8) {
            I32x8 metric;
            std::memcpy(&metric, stateMetric + s, sizeof(metric));
            const I16x8 narrow = __builtin_convertvector(metric, I16x8);
            std::memcpy(sm_ + s, &narrow, sizeof(narrow));
        }
        bound_ = static_cast<int32_t>(bits);
        active_ = true;
        return true;
    }

    // Runs up to count steps whose branch metrics all lie in [0, 8191], the
    // first writing ring column p; largest[i] is the largest metric of step i.
    // Steps from traceFrom on trace back through chain and leave their
    // symbol in symbols[i]; steps from writeFrom on also write their ring
    // column at once (the last D + 1 steps of a frame: their columns would be
    // written when the frame ends, and here the stores overlap the steps).
    // Stops early when the state metrics no longer fit. Returns the steps
    // run; best receives the best state of the last one.
    template <typename Chain>
    int32_t run(const ShortStepMetrics* steps, const int16_t* largest, int32_t count, int32_t p, int32_t traceFrom,
                int32_t writeFrom, Chain& chain, uint32_t* symbols, int32_t& best)
    {
#if defined(__x86_64__) || defined(__i386__)
        if (wide512_) {
            switch (S_) {
            case 32: return runWide512<32>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            case 64: return runWide512<64>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            case 128: return runWide512<128>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            default: return runWide512<256>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            }
        }
        if (wide_) {
            switch (S_) {
            case 32: return runWide<32>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            case 64: return runWide<64>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            case 128: return runWide<128>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            default: return runWide<256>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
            }
        }
#endif
        switch (S_) {
        case 16: return runLanes<8, 16>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
        case 32: return runLanes<8, 32>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
        case 64: return runLanes<8, 64>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
        case 128: return runLanes<8, 128>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
        default: return runLanes<8, 256>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
        }
    }

    // Hands the metrics back to the work vectors and writes the deferred ring columns.
    void leave(int32_t* stateMetric, int32_t* tempMetric)
    {
        widen(sm_, stateMetric);
        if (tempWritten_) {
            widen(temp_, tempMetric);
        }
        if (ringSince_ > D_) {
            // The last D + 1 steps wrote their columns: none waits.
            std::memset(deferred_, kInRing, static_cast<size_t>(D_) + 1);
        } else {
#if defined(__x86_64__) || defined(__i386__)
            if (wide_) {
                writeColumnsWide();
            } else {
                writeColumns();
            }
#else
            writeColumns();
#endif
        }
        ringSince_ = 0;
        active_ = false;
        tempWritten_ = false;
    }

    // Survivor entries, from the decisions where a column is still deferred.
    uint32_t predecessor(int32_t column, uint32_t state) const
    {
        if (deferred_[column] != kInRing) {
            const uint8_t byte = dec_[column * (S_ / 8) + static_cast<int32_t>(state >> 3)];
            return 2u * (state & static_cast<uint32_t>(H_ - 1)) + ((byte >> (state & 7u)) & 1u);
        }
        return tbState_[static_cast<int64_t>(column) * S_ + state];
    }
    uint32_t input(int32_t column, uint32_t state) const
    {
        if (deferred_[column] != kInRing) {
            return state >= static_cast<uint32_t>(H_) ? 1u : 0u;
        }
        return tbInput_[static_cast<int64_t>(column) * S_ + state];
    }

private:
#if defined(__x86_64__) || defined(__i386__)
    template <int S, typename Chain>
    [[gnu::target("avx2"), gnu::noinline]] int32_t runWide(const ShortStepMetrics* steps, const int16_t* largest,
                                                          int32_t count, int32_t p, int32_t traceFrom,
                                                          int32_t writeFrom, Chain& chain, uint32_t* symbols,
                                                          int32_t& best)
    {
        return runLanes<16, S>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
    }

    // The same where the processor has 512-bit vectors and mask registers:
    // the ring columns written in the run take fewer instructions.
    template <int S, typename Chain>
    [[gnu::target("avx2,avx512f"), gnu::noinline]] int32_t runWide512(const ShortStepMetrics* steps,
                                                                     const int16_t* largest, int32_t count, int32_t p,
                                                                     int32_t traceFrom, int32_t writeFrom,
                                                                     Chain& chain, uint32_t* symbols, int32_t& best)
    {
        return runLanes<16, S, true>(steps, largest, count, p, traceFrom, writeFrom, chain, symbols, best);
    }
#endif

    template <int W, int S, bool MaskRegisters = false, typename Chain>
    [[gnu::always_inline]] int32_t runLanes(const ShortStepMetrics* steps, const int16_t* largest, int32_t count,
                                            int32_t p, int32_t traceFrom, int32_t writeFrom, Chain& chain,
                                            uint32_t* symbols, int32_t& best)
    {
        using L = ShortLanes<W>;
        using V = typename L::V;
        constexpr int NV = S / W;  // vectors of metrics
        constexpr int NH = NV / 2; // vectors of next states per input
        constexpr int H = S / 2;
        V sm[NV];
        for (int v = 0; v < NV; ++v) {
            std::memcpy(&sm[v], sm_ + v * W, sizeof(V));
        }
        const int16_t* masks[2][2][kShortMaxCodedBits];
        for (int parity = 0; parity < 2; ++parity) {
            for (int u = 0; u < 2; ++u) {
                for (int b = 0; b < kShortMaxCodedBits; ++b) {
                    masks[parity][u][b] = mask_[parity][u][b];
                }
            }
        }
        const bool sixteenSymbols = n_ == 4;
        const int32_t depth = D_; // locals: the byte stores below may alias any member
        // The metrics are not brought down to a smallest of 0 every step: that
        // would wait for the step's smallest metric before the next step. With
        // R the metrics of the 32-bit step before it subtracts its smallest,
        // sm holds R(i) - min R(i - 1) (which is what the 32-bit step leaves in
        // "tempMetric"), and offset the amount the step subtracts, found from
        // the previous step's smallest metric while the step runs.
        int32_t bound = bound_; // at least the spread of sm
        int16_t offset = 0;
        int16_t previousSmallest = 0;
        int32_t done = 0;
        for (; done < count; ++done) {
            if (bound > kShortLimit) {
                V mx = sm[0];
                V mn = sm[0];
                for (int v = 1; v < NV; ++v) {
                    mx = sm[v] > mx ? sm[v] : mx;
                    mn = sm[v] < mn ? sm[v] : mn;
                }
                bound = (32767 - L::smallest(32767 - mx)) - L::smallest(mn);
                if (bound > kShortLimit) {
                    break;
                }
            }
            const int16_t* metric = steps[done].metric;
            V a[NV];
            V take[NV];
            if constexpr (W == 16) {
                using I8 = I8x32;
                I8x16 lo;
                I8x16 hi;
                std::memcpy(&lo, metric, sizeof(lo));
                std::memcpy(&hi, metric + 8, sizeof(hi));
                const I8 tableLo = __builtin_shufflevector(lo, lo, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                           15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
                const I8 tableHi = __builtin_shufflevector(hi, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                           15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#pragma GCC unroll 16
                for (int h = 0; h < NH; ++h) {
                    V even, odd;
                    L::split(sm[2 * h], sm[2 * h + 1], even, odd);
#pragma GCC unroll 2
                    for (int u = 0; u < 2; ++u) {
                        V pe, po;
                        L::pick(tableLo, tableHi, &index_[0][u][h * W], &high_[0][u][h * W], sixteenSymbols, pe);
                        L::pick(tableLo, tableHi, &index_[1][u][h * W], &high_[1][u][h * W], sixteenSymbols, po);
                        const V c0 = even + pe;
                        const V c1 = odd + po;
                        take[u * NH + h] = c1 < c0;
                        a[u * NH + h] = c1 < c0 ? c1 : c0;
                    }
                }
            } else {
#pragma GCC unroll 16
                for (int h = 0; h < NH; ++h) {
                    V even, odd;
                    L::split(sm[2 * h], sm[2 * h + 1], even, odd);
#pragma GCC unroll 2
                    for (int u = 0; u < 2; ++u) {
                        const int16_t* me[kShortMaxCodedBits];
                        const int16_t* mo[kShortMaxCodedBits];
                        for (int b = 0; b < kShortMaxCodedBits; ++b) {
                            me[b] = masks[0][u][b] + h * W;
                            mo[b] = masks[1][u][b] + h * W;
                        }
                        const V c0 = even + L::pick(metric, n_, me);
                        const V c1 = odd + L::pick(metric, n_, mo);
                        take[u * NH + h] = c1 < c0;
                        a[u * NH + h] = c1 < c0 ? c1 : c0;
                    }
                }
            }
            // Vector v holds next states v W .. v W + W - 1.
            uint8_t* dec = dec_ + p * (S / 8);
            uint32_t stepBits[NV / 2];
#pragma GCC unroll 16
            for (int q = 0; q < NV / 2; ++q) {
                stepBits[q] = L::bits2(take[2 * q], take[2 * q + 1]);
                std::memcpy(dec + q * (W / 4), &stepBits[q], W / 4);
            }
            V m = a[0];
#pragma GCC unroll 16
            for (int v = 1; v < NV; ++v) {
                m = a[v] < m ? a[v] : m;
            }
            const int16_t smallest = L::smallest(m);
            const V smallestV = V{} + smallest;
            // The highest state holding the smallest metric, as the 32-bit step picks it
            // (without branches: which state it is cannot be predicted).
            int32_t bestState = 0;
#pragma GCC unroll 16
            for (int q = 0; q < NV / 2; ++q) {
                const uint32_t bits = L::bits2(a[2 * q] == smallestV, a[2 * q + 1] == smallestV);
                const int32_t highest = q * 2 * W + 31 - __builtin_clz(bits | 1u);
                const int32_t use = -static_cast<int32_t>(bits != 0);
                bestState = (highest & use) | (bestState & ~use);
            }
            offset = static_cast<int16_t>(previousSmallest - offset);
            const V offsetV = V{} + offset;
#pragma GCC unroll 16
            for (int v = 0; v < NV; ++v) {
                sm[v] = a[v] - offsetV;
            }
            previousSmallest = smallest;
            if (done >= writeFrom) {
                if constexpr (MaskRegisters) {
                    writeStatesFromBits<S>(p, stepBits);
                    writeInputsOf<S>(p);
                } else {
                    writeColumnOf<S>(p);
                }
                deferred_[p] = kBitsAndRing;
            } else {
                deferred_[p] = kBitsOnly;
            }
            bound += largest[done];
            best = bestState;
            if (done >= traceFrom) {
                symbols[done] = chain.symbolFrom(bestState, p, Decisions<S>{*this});
            }
            p = p < depth ? p + 1 : 0;
        }
        static_assert(H % W == 0, "next states of one input fill whole vectors");
        if (done > 0) {
            // The 32-bit step's metrics: R(F) - min R(F - 1) and R(F) - min R(F).
            const V down = V{} + static_cast<int16_t>(previousSmallest - offset);
            for (int v = 0; v < NV; ++v) {
                std::memcpy(temp_ + v * W, &sm[v], sizeof(V));
                const V normalized = sm[v] - down;
                std::memcpy(sm_ + v * W, &normalized, sizeof(V));
            }
            tempWritten_ = true;
        }
        bound_ = bound;
        // Steps from writeFrom on wrote their columns: the last steps run.
        const int32_t wrote = done - std::clamp(writeFrom, 0, done);
        ringSince_ = wrote == done ? std::min(ringSince_ + done, D_ + 1) : wrote;
        return done;
    }

#if defined(__x86_64__) || defined(__i386__)
    [[gnu::target("avx2"), gnu::noinline]] void writeColumnsWide() { writeColumns(); }
#endif

    // Survivor entries of S states, deferred columns read a word at a time.
    template <int S>
    struct Decisions {
        const ShortMetricPath& path;
        [[gnu::always_inline]] uint32_t predecessor(int32_t column, uint32_t state) const
        {
            if (path.deferred_[column] == kInRing) {
                return path.tbState_[column * S + static_cast<int32_t>(state)];
            }
            const uint8_t* bits = path.dec_ + column * (S / 8);
            uint64_t word = 0;
            if constexpr (S <= 64) {
                std::memcpy(&word, bits, S / 8);
            } else {
                std::memcpy(&word, bits + 8 * (state >> 6), 8);
            }
            return 2u * (state & (S / 2 - 1)) + static_cast<uint32_t>((word >> (state & 63u)) & 1u);
        }
        [[gnu::always_inline]] uint32_t input(int32_t column, uint32_t state) const
        {
            if (path.deferred_[column] == kInRing) {
                return path.tbInput_[column * S + static_cast<int32_t>(state)];
            }
            return state >= static_cast<uint32_t>(S / 2) ? 1u : 0u;
        }
    };

    // Sixteen-bit metrics to the 32-bit work vector, eight at a time.
    void widen(const int16_t* from, int32_t* to) const
    {
        for (int32_t s = 0; s < S_; s += 8) {
            I16x8 metric;
            std::memcpy(&metric, from + s, sizeof(metric));
            const I32x8 wide = __builtin_convertvector(metric, I32x8);
            std::memcpy(to + s, &wide, sizeof(wide));
        }
    }

    // The deferred ring columns from their decision bits. The input entries are
    // the same in every column (the top bit of the state), so a column that
    // already holds them is left as it is; once checked or written they stay
    // (every step on this trellis writes the same ones) until forgetRing.
    [[gnu::always_inline]] void writeColumns()
    {
        switch (S_) {
        case 16: writeColumnsOf<16>(); break;
        case 32: writeColumnsOf<32>(); break;
        case 64: writeColumnsOf<64>(); break;
        case 128: writeColumnsOf<128>(); break;
        default: writeColumnsOf<256>(); break;
        }
    }

    template <int S>
    [[gnu::always_inline]] void writeColumnsOf()
    {
        for (int32_t q = 0; q <= D_; ++q) {
            if (deferred_[q] == kBitsOnly) {
                writeColumnOf<S>(q);
            }
            deferred_[q] = kInRing;
        }
    }

#if defined(__x86_64__) || defined(__i386__)
    // The predecessor entries of ring column q from the step's decision bits
    // (bit i of stepBits[t / 32]: next state t + i takes its odd predecessor),
    // sixteen at a time with a mask register. Only inlined into functions
    // built for processors with 512-bit vectors.
    template <int S>
    [[gnu::always_inline]] void writeStatesFromBits(int32_t q, const uint32_t* stepBits)
    {
        using I32x16 = int32_t __attribute__((vector_size(64)));
        constexpr int H = S / 2;
        const I32x16 evenStates = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
        const I32x16 one = I32x16{} + 1;
        uint32_t* row = tbState_ + static_cast<int64_t>(q) * S;
#pragma GCC unroll 16
        for (int t = 0; t < S; t += 16) {
            I32x16 entry = evenStates + 2 * (t & (H - 1));
            const uint16_t odd = static_cast<uint16_t>(stepBits[t / 32] >> (t & 16));
            asm("vpaddd %[one], %[entry], %[entry]%{%[odd]%}" : [entry] "+v"(entry) : [one] "v"(one), [odd] "Yk"(odd));
            std::memcpy(row + t, &entry, sizeof(entry));
        }
    }
#endif

    // The input entries of ring column q: the same in every column (the top
    // bit of the state), so a column that already holds them is left as it
    // is; once checked or written they stay (every step on this trellis writes
    // the same ones) until forgetRing.
    template <int S>
    [[gnu::always_inline]] void writeInputsOf(int32_t q)
    {
        constexpr int H = S / 2;
        if (inputsHeld_[q] != 0) {
            return;
        }
        inputsHeld_[q] = 1;
        uint32_t* rowInput = tbInput_ + static_cast<int64_t>(q) * S;
        U32x8 differs = {};
#pragma GCC unroll 32
        for (int t = 0; t < S; t += 8) {
            U32x8 input;
            std::memcpy(&input, rowInput + t, sizeof(input));
            differs |= input ^ (t >= H ? 1u : 0u);
        }
        uint32_t any = 0;
        for (int lane = 0; lane < 8; ++lane) {
            any |= differs[lane];
        }
        if (any != 0) {
            std::fill(rowInput, rowInput + H, 0u);
            std::fill(rowInput + H, rowInput + S, 1u);
        }
    }

    // Ring column q from its decision bits.
    template <int S>
    [[gnu::always_inline]] void writeColumnOf(int32_t q)
    {
        constexpr int H = S / 2;
        const U32x8 evenStates = {0, 2, 4, 6, 8, 10, 12, 14};
        uint32_t* rowState = tbState_ + static_cast<int64_t>(q) * S;
        const uint8_t* dec = dec_ + q * (S / 8);
#pragma GCC unroll 32
        for (int t = 0; t < S; t += 8) {
            U32x8 bit;
            std::memcpy(&bit, kBitLanes.lanes[dec[t / 8]], sizeof(bit));
            const U32x8 predecessor = evenStates + static_cast<uint32_t>(2 * (t & (H - 1))) + bit;
            std::memcpy(rowState + t, &predecessor, sizeof(predecessor));
        }
        writeInputsOf<S>(q);
    }

    // States of a ring column.
    static constexpr uint8_t kInRing = 0;       // the ring holds it
    static constexpr uint8_t kBitsOnly = 1;     // only its decision bits hold it
    static constexpr uint8_t kBitsAndRing = 2;  // both hold it

    int32_t S_;
    int32_t H_;
    int32_t n_;
    int32_t D_;
    uint32_t* tbState_;
    uint32_t* tbInput_;
    bool active_ = false;
    bool wide_ = false;
    bool wide512_ = false; // wide_, with 512-bit vectors and mask registers
    bool tempWritten_ = false;
    int32_t bound_ = 0; // at least the spread of the state metrics while active
    int32_t ringSince_ = 0; // the last steps run that wrote their ring columns (at most D + 1)
    alignas(32) int16_t sm_[kShortMaxStates];
    alignas(32) int16_t temp_[kShortMaxStates];
    // Lanes of -1 where the branch's output symbol has bit b (eight lanes) ...
    alignas(32) int16_t mask_[2][2][kShortMaxCodedBits][kShortMaxStates / 2];
    // ... or the byte pair of the symbol's metric in a table of eight, and -1 for symbols 8 to 15 (sixteen lanes).
    alignas(32) int16_t index_[2][2][kShortMaxStates / 2];
    alignas(32) int16_t high_[2][2][kShortMaxStates / 2];
    uint8_t dec_[kShortMaxDecisions / 8];
    uint8_t deferred_[kShortMaxDecisions / 16]; // D + 1 columns, S >= 16
    uint8_t inputsHeld_[kShortMaxDecisions / 16]; // 1: the column's input entries are known to be right
};

} // namespace vitdec
