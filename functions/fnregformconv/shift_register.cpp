#include "shift_register.h"

#include <array>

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

std::optional<std::uint64_t> ShiftRegister::searchShift(std::uint32_t mask) const {
    const std::uint64_t end = std::uint64_t{1} << cells_;  // search indices below 2^(L-1)
    const std::uint64_t length = static_cast<std::uint64_t>(cells_) + 1;
    std::uint32_t state = 1u;
    // Brent's cycle test: once the state comes back to a saved one, every
    // state still to come has been compared already.
    std::uint32_t saved = state;
    std::uint64_t sinceSaved = 0, period = 1;
    for (std::uint64_t r = length; r < end; ++r) {
        state = step(state);
        if (state == mask) return r - 1;
        if (state == saved) return std::nullopt;
        if (++sinceSaved == period) {
            saved = state;
            period *= 2;
            sinceSaved = 0;
        }
    }
    return std::nullopt;
}

}  // namespace fnregformconv
