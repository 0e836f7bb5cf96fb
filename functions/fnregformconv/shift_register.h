// The shift register behind fnregformconv. L polynomial coefficients give a
// register of L - 1 cells, held as bits (bit i is cell c_i). One step: when
// c_0 is 1 every cell c_i becomes c_i XOR p_i, then the cells move down one
// place (c_i takes c_(i+1)) and the top cell becomes 0. The start state
// [1 0 ... 0] is the mask of shift L - 2 and every step adds one to the shift.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fnregformconv {

class ShiftRegister {
public:
    // coefficients: L values 0 or 1, highest power first; 2 <= L <= 32.
    explicit ShiftRegister(const std::vector<int>& coefficients);

    int cells() const { return cells_; }

    // The mask of a shift: for shift <= L - 2 the single cell L - 2 - shift,
    // otherwise the state after steps = shift - L + 2 steps from the start.
    // Bit i of the result is mask element i.
    std::uint32_t maskOfSteps(std::uint64_t steps) const;

    // The smallest shift from L - 1 to 2^(L-1) - 2 whose mask is the given
    // one, or nothing when no shift of that range produces it.
    std::optional<std::uint64_t> searchShift(std::uint32_t mask) const;

private:
    std::uint32_t stateAfter(std::uint32_t state, std::uint64_t steps) const;
    std::uint32_t step(std::uint32_t state) const { return (state >> 1) ^ ((0u - (state & 1u)) & (taps_ >> 1)); }
    // The step undone; defined when the lowest coefficient p_(L-1) is 1.
    std::uint32_t stepBack(std::uint32_t state) const;
    bool invertible() const { return (taps_ >> cells_) & 1u; }
    // The fewest steps from 1 to maxSteps that take the start state to mask.
    std::optional<std::uint64_t> stepsSingular(std::uint32_t mask, std::uint64_t maxSteps) const;
    std::optional<std::uint64_t> stepsByBabyGiant(std::uint32_t mask, std::uint64_t maxSteps) const;
    // The fewest steps s from 0 to maxSteps that take `from` to mask, for a
    // register whose step is one-to-one on the states involved: forward
    // giant steps, no inverse needed. About sqrt(maxSteps) operations.
    std::optional<std::uint64_t> stepsForward(std::uint32_t from, std::uint32_t mask, std::uint64_t maxSteps) const;
    // Is v among the states the register reaches after `cells` steps from
    // any state (the image of the step's cells-th power)?
    bool inEventualImage(std::uint32_t v) const;

    int cells_;
    std::uint32_t taps_;  // bit i = p_i, i from 0 to L - 1 (bit L - 1 may be set)
};

}  // namespace fnregformconv
