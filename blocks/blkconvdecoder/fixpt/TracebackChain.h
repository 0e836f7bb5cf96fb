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
        std::uint32_t s = best;
        std::int32_t p = slot;
        const std::uint32_t* row = tbState_ + static_cast<std::int64_t>(p) * S_;
        const std::uint32_t* const lastRow = tbState_ + static_cast<std::int64_t>(D_) * S_;
        std::uint32_t* const at = at_.data();
        at[p] = s;
        for (std::int32_t d = 1; d <= D_; ++d) {
            s = row[s];
            if (p == 0) {
                p = D_;
                row = lastRow;
            } else {
                --p;
                row -= S_;
            }
            if (valid_ && at[p] == s) {
                break;
            }
            at[p] = s;
        }
        valid_ = true;
        const std::int32_t oldest = slot < D_ ? slot + 1 : 0;
        return tbInput_[static_cast<std::int64_t>(oldest) * S_ + at_[static_cast<std::size_t>(oldest)]];
    }

private:
    const std::uint32_t* tbState_;
    const std::uint32_t* tbInput_;
    std::int32_t S_, D_;
    std::vector<std::uint32_t> at_;
    bool valid_ = false;
};

}  // namespace vitdecfixpt
