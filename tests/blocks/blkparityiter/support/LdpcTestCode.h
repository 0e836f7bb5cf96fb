// Parity-check matrices for the LDPC tests, as the blocks take them: the
// rows of each column (edges in column order), grouped into "DegList" pairs
// of consecutive columns of equal degree, and the dialog of the decoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct LdpcTestCode {
    int N = 0;
    int M = 0;
    std::vector<std::vector<int>> columnRows;  // per column, its rows in edge order

    int edges() const {
        int e = 0;
        for (const auto& c : columnRows) e += static_cast<int>(c.size());
        return e;
    }
    std::vector<int32_t> degList() const {
        std::vector<int32_t> d;
        for (const auto& c : columnRows) {
            const auto degree = static_cast<int32_t>(c.size());
            if (!d.empty() && d.back() == degree) {
                ++d[d.size() - 2];
            } else {
                d.push_back(1);
                d.push_back(degree);
            }
        }
        return d;
    }
    int groups() const { return static_cast<int>(degList().size() / 2); }
    std::vector<int32_t> rowIndices() const {
        std::vector<int32_t> r;
        for (const auto& c : columnRows) r.insert(r.end(), c.begin(), c.end());
        return r;
    }
    // Check results of a word: 1 for a failing check.
    std::vector<int> syndrome(const std::vector<int>& bits) const {
        std::vector<int> s(static_cast<size_t>(M), 0);
        for (int n = 0; n < N; ++n) {
            if (bits[static_cast<size_t>(n)] == 0) continue;
            for (int r : columnRows[static_cast<size_t>(n)]) s[static_cast<size_t>(r)] ^= 1;
        }
        return s;
    }
};

// A (dv, dc)-regular code of length N: the rows' sockets dealt to the
// columns in a random order; a socket that would give a column the same row
// twice is swapped with a random other until no column has a repeated row.
inline LdpcTestCode regularCode(int N, int dv, int dc, unsigned seed) {
    LdpcTestCode code;
    code.N = N;
    code.M = N * dv / dc;
    std::mt19937 rng(seed);
    std::vector<int> sockets;
    for (int r = 0; r < code.M; ++r) sockets.insert(sockets.end(), static_cast<size_t>(dc), r);
    std::shuffle(sockets.begin(), sockets.end(), rng);
    std::uniform_int_distribution<size_t> anySocket(0, sockets.size() - 1);
    for (bool clash = true; clash;) {
        clash = false;
        for (int n = 0; n < N; ++n) {
            for (int a = 0; a < dv; ++a) {
                for (int b = 0; b < a; ++b) {
                    const auto sa = static_cast<size_t>(n * dv + a);
                    if (sockets[sa] == sockets[static_cast<size_t>(n * dv + b)]) {
                        std::swap(sockets[sa], sockets[anySocket(rng)]);
                        clash = true;
                    }
                }
            }
        }
    }
    code.columnRows.assign(static_cast<size_t>(N), {});
    for (int n = 0; n < N; ++n) {
        auto& rows = code.columnRows[static_cast<size_t>(n)];
        rows.assign(sockets.begin() + n * dv, sockets.begin() + (n + 1) * dv);
        std::sort(rows.begin(), rows.end());
    }
    return code;
}

// A host-array literal of integers: "[1 2 3]", or "int32([1 2 3])".
inline std::string intLiteral(const std::vector<int32_t>& v, bool asInt32) {
    std::ostringstream s;
    s << (asInt32 ? "int32([" : "[");
    for (size_t i = 0; i < v.size(); ++i) s << (i ? " " : "") << v[i];
    s << (asInt32 ? "])" : "]");
    return s.str();
}

// The decoder's thirteen dialog values.
struct DecoderDialog {
    int maxIterations = 5;
    int decisionType = 1;  // 1 hard, else soft
    int earlyStop = 0;
    int parityOutput = 0;
    int outputType = 2;    // 2 double, 1 boolean
    int outputLength = 2;  // 1 first K, 2 all N
    int iterationOutput = 0;
    bool int32Arrays = true;

    std::vector<std::string> literals(const LdpcTestCode& code) const {
        return {std::to_string(maxIterations),
                std::to_string(code.N),
                std::to_string(code.M),
                std::to_string(code.edges()),
                std::to_string(code.groups()),
                intLiteral(code.degList(), int32Arrays),
                intLiteral(code.rowIndices(), int32Arrays),
                std::to_string(decisionType),
                std::to_string(earlyStop),
                std::to_string(parityOutput),
                std::to_string(outputType),
                std::to_string(outputLength),
                std::to_string(iterationOutput)};
    }
};

// The single parity check over three bits.
inline LdpcTestCode singleParityCheck3() { return {3, 1, {{0}, {0}, {0}}}; }
