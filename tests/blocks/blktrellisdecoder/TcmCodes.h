// Trellis codes the TCM decoder's tests build themselves, with encoders that
// follow the codes' equations rather than the tables.
//
// Ungerboeck's 4-state rate-2/3 8-PSK code, parity checks h0 = 5, h1 = 2
// (octal): the parity bit z0(t) = z0(t - 2) xor z1(t - 1), realised with the
// registers r1 = z0(t - 1), r2 = z0(t) (state 2 r1 + r2): z0 = r2, then
// r1' = r2, r2' = r1 xor z1. Input symbol u = 2 x2 + x1 (z2 = x2 uncoded,
// z1 = x1), point 4 z2 + 2 z1 + z0 of natural 8-PSK, e^(j 2 pi i / 8).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tcmtest {

struct Code {
    int k = 0, n = 0, numStates = 0;
    std::vector<uint32_t> outputs, nextStates;  // entry (s, u) at s + S u
    std::vector<double> re, im;                 // 2^n points
};

inline Code ungerboeck8psk() {
    Code c;
    c.k = 2;
    c.n = 3;
    c.numStates = 4;
    c.outputs.resize(16);
    c.nextStates.resize(16);
    for (uint32_t s = 0; s < 4; ++s)
        for (uint32_t u = 0; u < 4; ++u) {
            const uint32_t r1 = s >> 1, r2 = s & 1u, x2 = u >> 1, x1 = u & 1u;
            c.outputs[s + 4 * u] = 4 * x2 + 2 * x1 + r2;
            c.nextStates[s + 4 * u] = 2 * r2 + (r1 ^ x1);
        }
    for (int i = 0; i < 8; ++i) {
        c.re.push_back(std::cos(2 * M_PI * i / 8));
        c.im.push_back(std::sin(2 * M_PI * i / 8));
    }
    return c;
}

// The 8-PSK encoder from its registers; terminate() appends the two symbols
// that bring it back to state 0.
class Ungerboeck8pskEncoder {
public:
    std::vector<int> encode(const std::vector<int>& symbols) {
        std::vector<int> points;
        for (int u : symbols) {
            const int x2 = u >> 1, x1 = u & 1, z0 = r2_;
            points.push_back(4 * x2 + 2 * x1 + z0);
            const int r1 = r1_;
            r1_ = r2_;
            r2_ = r1 ^ x1;
        }
        return points;
    }
    // Symbols (x2 = 0) that drive the registers to 0.
    std::vector<int> terminationSymbols() const { return {r1_, r2_}; }
    int state() const { return 2 * r1_ + r2_; }

private:
    int r1_ = 0, r2_ = 0;
};

// The tables as dialog literals: S rows by 2^k columns.
inline std::string tableLiteral(const std::vector<uint32_t>& t, int rows) {
    const int cols = static_cast<int>(t.size()) / rows;
    std::ostringstream o;
    o << '[';
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) o << (c ? " " : "") << t[static_cast<size_t>(r + rows * c)];
        o << (r + 1 < rows ? "; " : "]");
    }
    return o.str();
}

inline std::string vectorLiteral(const std::vector<double>& v) {
    std::ostringstream o;
    o.precision(17);
    o << '[';
    for (size_t i = 0; i < v.size(); ++i) o << (i ? " " : "") << v[i];
    o << ']';
    return o.str();
}

// Bits of symbols, k per symbol, most significant first.
inline std::vector<double> symbolBits(const std::vector<int>& symbols, int k) {
    std::vector<double> bits;
    for (int u : symbols)
        for (int b = k - 1; b >= 0; --b) bits.push_back((u >> b) & 1);
    return bits;
}

inline std::vector<int> randomSymbols(std::mt19937& rng, size_t count, int k) {
    std::vector<int> s(count);
    for (auto& u : s) u = static_cast<int>(rng() % (1u << k));
    return s;
}

}  // namespace tcmtest
