#include "shift_register.h"

#include <array>
#include <unordered_map>

namespace fnregformconv {

namespace {
// A linear map over GF(2) on at most 31 cells, by the images of the unit
// vectors.
struct LinearMap {
    int size = 0;
    std::array<std::uint32_t, 32> images{};

    std::uint32_t apply(std::uint32_t v) const {
        std::uint32_t r = 0;
        for (int i = 0; i < size; ++i)
            if ((v >> i) & 1u) r ^= images[static_cast<std::size_t>(i)];
        return r;
    }
    LinearMap after(const LinearMap& first) const {  // this applied after first
        LinearMap m;
        m.size = size;
        for (int i = 0; i < size; ++i) m.images[static_cast<std::size_t>(i)] = apply(first.images[static_cast<std::size_t>(i)]);
        return m;
    }
};
}  // namespace

ShiftRegister::ShiftRegister(const std::vector<int>& coefficients)
    : cells_(static_cast<int>(coefficients.size()) - 1), taps_(0) {
    for (std::size_t i = 0; i < coefficients.size(); ++i)
        if (coefficients[i] & 1) taps_ |= std::uint32_t{1} << i;
}

std::uint32_t ShiftRegister::maskOfSteps(std::uint64_t steps) const {
    // The step is linear, so many steps are one power of its map, formed by
    // repeated squaring: any shift costs a few hundred operations.
    LinearMap power;
    power.size = cells_;
    for (int i = 0; i < cells_; ++i) power.images[static_cast<std::size_t>(i)] = step(std::uint32_t{1} << i);
    std::uint32_t state = 1u;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) state = power.apply(state);
        power = power.after(power);
    }
    return state;
}

std::uint32_t ShiftRegister::stepBack(std::uint32_t state) const {
    // The cell that left the register is where the top cell now differs
    // from 0, since p_(L-1) put it there.
    const std::uint32_t out = (state >> (cells_ - 1)) & 1u;
    return ((state ^ ((0u - out) & (taps_ >> 1))) << 1) | out;
}

std::optional<std::uint64_t> ShiftRegister::stepsByWalking(std::uint32_t mask, std::uint64_t maxSteps) const {
    std::uint32_t state = 1u;
    // Brent's cycle test: once the state comes back to a saved one, every
    // state still to come has been compared already.
    std::uint32_t saved = state;
    std::uint64_t sinceSaved = 0, period = 1;
    for (std::uint64_t t = 1; t <= maxSteps; ++t) {
        state = step(state);
        if (state == mask) return t;
        if (state == saved) return std::nullopt;
        if (++sinceSaved == period) {
            saved = state;
            period *= 2;
            sinceSaved = 0;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ShiftRegister::stepsByBabyGiant(std::uint32_t mask, std::uint64_t maxSteps) const {
    // t = i*m + j: the states of j < m steps in a table, then the mask taken
    // back m steps at a time until it meets the table. The first meeting
    // gives the fewest steps, so a whole period of 2^31 costs about 2^16.
    std::uint64_t m = 1;
    while (m * m <= maxSteps) ++m;
    std::unordered_map<std::uint32_t, std::uint64_t> baby;
    baby.reserve(static_cast<std::size_t>(m));
    std::uint32_t state = 1u;
    for (std::uint64_t j = 0; j < m; ++j) {
        baby.emplace(state, j);  // keeps the fewest steps of a repeated state
        state = step(state);
    }
    LinearMap back;
    back.size = cells_;
    for (int i = 0; i < cells_; ++i) back.images[static_cast<std::size_t>(i)] = stepBack(std::uint32_t{1} << i);
    LinearMap giant;  // m steps back
    giant.size = cells_;
    for (int i = 0; i < cells_; ++i) giant.images[static_cast<std::size_t>(i)] = std::uint32_t{1} << i;
    for (std::uint64_t e = m; e != 0; e >>= 1) {
        if (e & 1u) giant = back.after(giant);
        back = back.after(back);
    }
    std::uint32_t target = mask;
    for (std::uint64_t i = 0; i * m <= maxSteps; ++i) {
        const auto hit = baby.find(target);
        if (hit != baby.end()) {
            const std::uint64_t t = i * m + hit->second;
            if (t > maxSteps) return std::nullopt;
            if (t >= 1) return t;
        }
        target = giant.apply(target);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ShiftRegister::searchShift(std::uint32_t mask) const {
    // Shifts L - 1 .. 2^(L-1) - 2 are 1 .. 2^(L-1) - L steps from the start
    // state, whose shift is L - 2.
    const std::uint64_t searchEnd = std::uint64_t{1} << cells_;
    const std::uint64_t firstShift = static_cast<std::uint64_t>(cells_);
    if (searchEnd < firstShift + 2) return std::nullopt;
    const std::uint64_t maxSteps = searchEnd - 2 - (firstShift - 1);
    const auto steps = invertible() ? stepsByBabyGiant(mask, maxSteps) : stepsByWalking(mask, maxSteps);
    if (!steps) return std::nullopt;
    return *steps + firstShift - 1;
}

}  // namespace fnregformconv
