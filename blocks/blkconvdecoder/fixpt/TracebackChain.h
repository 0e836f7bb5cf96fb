// Traceback through the survivor ring that remembers the chain of states it
// walked. A step overwrites one ring column only, so the chain from the next
// step's best state joins the remembered one as soon as it meets the same
// state in the same column, and the rest need not be walked again. The
// symbol is the one the full walk of D + 1 entries reads.
#pragma once

#include <cstdint>
#include <vector>

namespace vitdecfixpt {

class TracebackChain {
public:
    TracebackChain(const std::uint32_t* tbState, const std::uint32_t* tbInput, std::int32_t numStates,
                   std::int32_t depth)
        : tbState_(tbState), tbInput_(tbInput), S_(numStates), D_(depth),
          at_(static_cast<std::size_t>(depth) + 1) {}

    // Forget the chain (the ring changed other than by one step's column).
    void invalidate() { valid_ = false; }

    // The input symbol D entries back from state `best` in column `slot`,
    // the column the step just wrote.
    std::uint32_t symbol(std::uint32_t best, std::int32_t slot) {
        return symbolFrom(best, slot, RingEntries{tbState_, tbInput_, S_});
    }

    // The same reading the survivor entries through `entries` (which gives
    // what the ring holds or will hold, in a form its caller reads faster):
    // predecessor(column, state) and input(column, state).
    template <class Entries>
    [[gnu::always_inline]] std::uint32_t symbolFrom(std::uint32_t best, std::int32_t slot, const Entries& entries) {
        std::uint32_t s = best;
        std::int32_t p = slot;
        // Locals: the stores into the chain may alias the members.
        std::uint32_t* const at = at_.data();
        const bool valid = valid_;
        const std::int32_t depth = D_;
        at[p] = s;
        for (std::int32_t d = 1; d <= depth; ++d) {
            s = entries.predecessor(p, s);
            p = p == 0 ? depth : p - 1;
            if (valid && at[p] == s) {
                break;
            }
            at[p] = s;
        }
        valid_ = true;
        const std::int32_t oldest = slot < depth ? slot + 1 : 0;
        return entries.input(oldest, at[oldest]);
    }

private:
    struct RingEntries {
        const std::uint32_t* tbState;
        const std::uint32_t* tbInput;
        std::int32_t numStates;
        std::uint32_t predecessor(std::int32_t column, std::uint32_t state) const {
            return tbState[static_cast<std::int64_t>(column) * numStates + state];
        }
        std::uint32_t input(std::int32_t column, std::uint32_t state) const {
            return tbInput[static_cast<std::int64_t>(column) * numStates + state];
        }
    };

    const std::uint32_t* tbState_;
    const std::uint32_t* tbInput_;
    std::int32_t S_, D_;
    std::vector<std::uint32_t> at_;
    bool valid_ = false;
};

}  // namespace vitdecfixpt
