// Trellises of the APP decoder's tests, as numeric tables (entry u * S + s)
// and as dialog literals, and small helpers shared by the test programs.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct Code {
    int k = 1;
    int n = 2;
    int numStates = 1;
    std::vector<std::uint32_t> outputs;     // u * S + s
    std::vector<std::uint32_t> nextStates;  // u * S + s
};

// S rows by 2^k columns, as a host-array literal.
inline std::string tableLiteral(const std::vector<std::uint32_t>& t, int rows) {
    const std::size_t cols = t.size() / static_cast<std::size_t>(rows);
    std::ostringstream out;
    out << '[';
    for (int r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < cols; ++c) out << (c ? " " : "") << t[c * static_cast<std::size_t>(rows) + r];
        out << (r + 1 < rows ? "; " : "]");
    }
    return out.str();
}

inline std::string vectorLiteral(const std::vector<double>& v) {
    std::ostringstream out;
    out.precision(17);
    out << '[';
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
    out << ']';
    return out.str();
}

// Ratios drawn uniformly from [-spread, spread].
inline std::vector<double> randomLlrs(std::mt19937& rng, std::size_t count, double spread) {
    std::uniform_real_distribution<double> d(-spread, spread);
    std::vector<double> v(count);
    for (double& x : v) x = d(rng);
    return v;
}

// A feed-forward shift-register code: one input per step (k = 1), memory m,
// generators in octal digits with the most significant bit on the current
// input; state = the m last inputs, the latest in the most significant bit.
inline Code feedForwardCode(int memory, const std::vector<std::uint32_t>& generators) {
    Code c;
    c.k = 1;
    c.n = static_cast<int>(generators.size());
    c.numStates = 1 << memory;
    c.outputs.resize(static_cast<std::size_t>(2 * c.numStates));
    c.nextStates.resize(c.outputs.size());
    for (std::uint32_t u = 0; u < 2; ++u)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(c.numStates); ++s) {
            const std::uint32_t window = (u << memory) | s;
            std::uint32_t out = 0;
            for (std::uint32_t g : generators) out = (out << 1) | static_cast<std::uint32_t>(__builtin_parity(window & g));
            const std::size_t i = u * static_cast<std::uint32_t>(c.numStates) + s;
            c.outputs[i] = out;
            c.nextStates[i] = window >> 1;
        }
    return c;
}

// The 4-state [7 5] and 8-state [15 13] rate-1/2 codes.
inline Code code75() { return feedForwardCode(2, {07, 05}); }
inline Code code1513() { return feedForwardCode(3, {015, 013}); }

// A k = 2, n = 3 code of 8 states, built here: the two input bits enter a
// 3-bit register (a, b, c) as (a', b', c') = (u1 ^ c, a ^ u0, b); the three
// outputs are u1, u0 and c (parity 1 of the register and inputs).
inline Code code23() {
    Code c;
    c.k = 2;
    c.n = 3;
    c.numStates = 8;
    c.outputs.resize(32);
    c.nextStates.resize(32);
    for (std::uint32_t u = 0; u < 4; ++u)
        for (std::uint32_t s = 0; s < 8; ++s) {
            const std::uint32_t u1 = u >> 1, u0 = u & 1u;
            const std::uint32_t a = s >> 2, b = (s >> 1) & 1u, cc = s & 1u;
            const std::uint32_t next = ((u1 ^ cc) << 2) | ((a ^ u0) << 1) | b;
            const std::uint32_t parity = a ^ b ^ cc ^ u1;
            c.outputs[u * 8 + s] = (u1 << 2) | (u0 << 1) | parity;
            c.nextStates[u * 8 + s] = next;
        }
    return c;
}

// A 16-state rate-1/3 code (k = 1, n = 3).
inline Code code13() { return feedForwardCode(4, {025, 033, 037}); }

// One state: k = n = 1, output = input.
inline Code identityCode() { return {1, 1, 1, {0, 1}, {0, 0}}; }
// One state: k = 1, n = 2, the input repeated.
inline Code repetitionCode() { return {1, 2, 1, {0, 3}, {0, 0}}; }

}  // namespace apptest
