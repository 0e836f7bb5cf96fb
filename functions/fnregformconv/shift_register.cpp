#include "shift_register.h"

#include <algorithm>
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

std::uint32_t ShiftRegister::maskOfSteps(std::uint64_t steps) const { return stateAfter(1u, steps); }

std::uint32_t ShiftRegister::stateAfter(std::uint32_t state, std::uint64_t steps) const {
    // The step is linear, so many steps are one power of its map, formed by
    // repeated squaring: any shift costs a few hundred operations.
    LinearMap power;
    power.size = cells_;
    for (int i = 0; i < cells_; ++i) power.images[static_cast<std::size_t>(i)] = step(std::uint32_t{1} << i);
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

std::optional<std::uint64_t> ShiftRegister::stepsSingular(std::uint32_t mask, std::uint64_t maxSteps) const {
    // Without the lowest coefficient the step loses information, so it cannot
    // be undone. Its cells-th power maps every state into a subspace on which
    // the step is one-to-one; the register is there after `cells` steps. So:
    // the first steps one by one, then a search that steps forward only.
    std::uint32_t state = 1u;
    const std::uint64_t direct = std::min<std::uint64_t>(maxSteps, static_cast<std::uint64_t>(cells_));
    for (std::uint64_t t = 1; t <= direct; ++t) {
        state = step(state);
        if (state == mask) return t;
    }
    if (maxSteps <= direct || !inEventualImage(mask)) return std::nullopt;
    const auto more = stepsForward(state, mask, maxSteps - direct);
    if (!more) return std::nullopt;
    return direct + *more;
}

bool ShiftRegister::inEventualImage(std::uint32_t v) const {
    // The image of the cells-th power is spanned by the images of the unit
    // vectors; v lies in it when it reduces to 0 against a GF(2) basis of them.
    std::array<std::uint32_t, 32> basis{};  // basis[i]: a vector whose highest bit is i
    for (int i = 0; i < cells_; ++i) {
        std::uint32_t x = std::uint32_t{1} << i;
        for (int t = 0; t < cells_; ++t) x = step(x);
        for (int bit = cells_ - 1; bit >= 0 && x != 0; --bit) {
            if (((x >> bit) & 1u) == 0) continue;
            if (basis[static_cast<std::size_t>(bit)] == 0) {
                basis[static_cast<std::size_t>(bit)] = x;
                x = 0;
            } else {
                x ^= basis[static_cast<std::size_t>(bit)];
            }
        }
    }
    for (int bit = cells_ - 1; bit >= 0 && v != 0; --bit) {
        if (((v >> bit) & 1u) != 0 && basis[static_cast<std::size_t>(bit)] != 0) v ^= basis[static_cast<std::size_t>(bit)];
    }
    return v == 0;
}

std::optional<std::uint64_t> ShiftRegister::stepsForward(std::uint32_t from, std::uint32_t mask,
                                                         std::uint64_t maxSteps) const {
    // s = i*m - j with 0 <= j < m: the states mask, step(mask), ... in a table
    // (the largest j kept for a repeated state), then from stepped m at a
    // time. Where the step is one-to-one, step^(i*m)(from) = step^j(mask)
    // exactly when step^(i*m - j)(from) = mask; the first i that meets the
    // table, with its largest j, gives the fewest steps.
    if (from == mask) return 0;
    std::uint64_t m = 1;
    while (m * m <= maxSteps) ++m;
    std::unordered_map<std::uint32_t, std::uint64_t> baby;
    baby.reserve(static_cast<std::size_t>(m));
    std::uint32_t state = mask;
    for (std::uint64_t j = 0; j < m; ++j) {
        baby[state] = j;
        state = step(state);
    }
    LinearMap stride;  // m steps forward
    stride.size = cells_;
    for (int i = 0; i < cells_; ++i) stride.images[static_cast<std::size_t>(i)] = stateAfter(std::uint32_t{1} << i, m);
    std::uint32_t current = from;
    for (std::uint64_t i = 1; (i - 1) * m < maxSteps; ++i) {
        current = stride.apply(current);
        const auto hit = baby.find(current);
        if (hit != baby.end()) {
            const std::uint64_t s = i * m - hit->second;
            if (s >= 1 && s <= maxSteps) return s;
            if (s > maxSteps) return std::nullopt;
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
    const auto steps = invertible() ? stepsByBabyGiant(mask, maxSteps) : stepsSingular(mask, maxSteps);
    if (!steps) return std::nullopt;
    return *steps + firstShift - 1;
}

}  // namespace fnregformconv
