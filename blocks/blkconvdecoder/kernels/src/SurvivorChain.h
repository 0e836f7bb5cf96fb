// Traceback through the survivor ring with a cached chain. The chain of the
// previous step (one state per ring column) stays valid for every column but
// the one the current step wrote, so the chain of the current step is found by
// walking back from its best state only until it meets the cached chain. The
// decided symbol is read at depth D as the plain traceback reads it. Steps that
// trace back must follow each other (the first one walks the whole depth). The
// chain lives in a ChainMemory, which may outlast one frame: it stays exact as
// long as nothing but traced steps writes the ring (the owner clears valid on
// a reset and before frames whose first steps do not trace back).
#pragma once

#include <cstdint>

namespace vitdec {

inline constexpr int32_t kMaxCachedDepth = 2047; // ring columns kept on the stack: D + 1

// Survivor entries read straight from the ring.
struct RingSurvivors {
    const uint32_t* tbState;
    const uint32_t* tbInput;
    int32_t numStates;

    uint32_t predecessor(int32_t column, uint32_t state) const
    {
        return tbState[static_cast<int64_t>(column) * numStates + state];
    }
    uint32_t input(int32_t column, uint32_t state) const
    {
        return tbInput[static_cast<int64_t>(column) * numStates + state];
    }
};

// The cached chain: one state per ring column, and whether it is a chain.
struct ChainMemory {
    uint32_t at[kMaxCachedDepth];
    bool valid = false;
};

template <typename Survivors>
class SurvivorChain {
public:
    SurvivorChain(ChainMemory& memory, int32_t depth, const Survivors& survivors)
        : at_(memory.at), valid_(memory.valid), D_(depth), survivors_(survivors)
    {
    }

    // The symbol found D + 1 entries back from state best in column p.
    uint32_t symbol(int32_t best, int32_t p) { return symbolFrom(best, p, survivors_); }

    // The same, reading the survivor entries through entries (which gives
    // the entries survivors gives, in a form its caller reads faster).
    template <typename Entries>
    [[gnu::always_inline]] uint32_t symbolFrom(int32_t best, int32_t p, const Entries& entries)
    {
        const bool valid = valid_;
        uint32_t x = static_cast<uint32_t>(best);
        int32_t q = p;
        at_[q] = x;
        for (int32_t d = 1; d <= D_; ++d) {
            x = entries.predecessor(q, x);
            q = q < 1 ? D_ : q - 1;
            if (valid && at_[q] == x) {
                break; // the rest of the chain is the cached one
            }
            at_[q] = x;
        }
        valid_ = true;
        const int32_t oldest = p < D_ ? p + 1 : 0; // D columns back in a ring of D + 1
        return entries.input(oldest, at_[oldest]);
    }

private:
    uint32_t* at_;
    bool& valid_;
    int32_t D_;
    const Survivors& survivors_;
};

} // namespace vitdec
