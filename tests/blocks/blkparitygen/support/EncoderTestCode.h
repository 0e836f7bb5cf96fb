// LDPC encoder codes for the tests, built from their factors: A (NK x K),
// B and L (NK x NK, strictly triangular as the method needs) and a row
// order, as dense GF(2) matrices and as the block's compressed columns; the
// whole parity-check matrix H = [A | (I + L) P^T (I + B)] written out.
#pragma once

#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LdpcTestCode.h"

using Dense = std::vector<std::vector<int>>;  // [row][column]

struct CompressedColumns {
    std::vector<int32_t> rowIndices, rowStartLoc, columnSum;
};

inline CompressedColumns compress(const Dense& m, int columns) {
    CompressedColumns c;
    for (int col = 0; col < columns; ++col) {
        c.rowStartLoc.push_back(static_cast<int32_t>(c.rowIndices.size()));
        int32_t count = 0;
        for (size_t r = 0; r < m.size(); ++r) {
            if (m[r][static_cast<size_t>(col)] != 0) {
                c.rowIndices.push_back(static_cast<int32_t>(r));
                ++count;
            }
        }
        c.columnSum.push_back(count);
    }
    return c;
}

inline std::string arrayLiteral(const std::vector<int32_t>& v) {
    if (v.empty()) return "[]";
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < v.size(); ++i) s << (i ? " " : "") << v[i];
    s << "]";
    return s.str();
}

struct EncoderTestCode {
    int K = 0;
    int NK = 0;
    int method = 1;
    Dense A, B, L;                 // L all zero unless method 0
    std::vector<int32_t> rowOrder = {-1};

    bool reorders() const { return rowOrder[0] >= 0; }

    std::vector<std::string> literals() const {
        const CompressedColumns a = compress(A, K);
        const CompressedColumns b = compress(B, NK);
        const CompressedColumns l = method == 0 ? compress(L, NK) : CompressedColumns{};
        return {std::to_string(K),          std::to_string(NK),         std::to_string(method),
                arrayLiteral(a.rowIndices), arrayLiteral(a.rowStartLoc), arrayLiteral(a.columnSum),
                arrayLiteral(b.rowIndices), arrayLiteral(b.rowStartLoc), arrayLiteral(b.columnSum),
                arrayLiteral(l.rowIndices), arrayLiteral(l.rowStartLoc), arrayLiteral(l.columnSum),
                arrayLiteral(rowOrder)};
    }

    // H [u; p]: A u + (I + L) P^T (I + B) p over GF(2).
    std::vector<int> syndrome(const std::vector<int>& u, const std::vector<int>& p) const {
        const auto n = static_cast<size_t>(NK);
        std::vector<int> y(p), z(n), w(n), s(n);
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) y[i] ^= B[i][j] & p[j];
        }
        for (size_t i = 0; i < n; ++i) z[reorders() ? static_cast<size_t>(rowOrder[i]) : i] = y[i];
        for (size_t i = 0; i < n; ++i) {
            w[i] = z[i];
            for (size_t j = 0; j < n; ++j) w[i] ^= L[i][j] & z[j];
        }
        for (size_t i = 0; i < n; ++i) {
            s[i] = w[i];
            for (size_t k = 0; k < static_cast<size_t>(K); ++k) s[i] ^= A[i][k] & u[k];
        }
        return s;
    }

    // H as the decoder takes it: the rows of each of its N columns.
    LdpcTestCode parityCheck() const {
        LdpcTestCode h;
        h.N = K + NK;
        h.M = NK;
        h.columnRows.resize(static_cast<size_t>(h.N));
        std::vector<int> u(static_cast<size_t>(K), 0), p(static_cast<size_t>(NK), 0);
        for (int col = 0; col < h.N; ++col) {
            if (col < K) u[static_cast<size_t>(col)] = 1; else p[static_cast<size_t>(col - K)] = 1;
            const std::vector<int> s = syndrome(u, p);
            for (int r = 0; r < NK; ++r) {
                if (s[static_cast<size_t>(r)]) h.columnRows[static_cast<size_t>(col)].push_back(r);
            }
            if (col < K) u[static_cast<size_t>(col)] = 0; else p[static_cast<size_t>(col - K)] = 0;
        }
        return h;
    }
};

// Random factors: A of the given density; B strictly lower-triangular for
// method 1, strictly upper for -1 and 0; L strictly lower for method 0.
inline EncoderTestCode randomEncoderCode(int K, int NK, int method, bool reorder, unsigned seed,
                                         double density = 0.3) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution one(density);
    EncoderTestCode c;
    c.K = K;
    c.NK = NK;
    c.method = method;
    const auto n = static_cast<size_t>(NK);
    c.A.assign(n, std::vector<int>(static_cast<size_t>(K), 0));
    c.B.assign(n, std::vector<int>(n, 0));
    c.L.assign(n, std::vector<int>(n, 0));
    for (auto& row : c.A) {
        for (int& x : row) x = one(rng) ? 1 : 0;
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (method == 1 ? i > j : i < j) c.B[i][j] = one(rng) ? 1 : 0;
            if (method == 0 && i > j) c.L[i][j] = one(rng) ? 1 : 0;
        }
    }
    // At least one listed one in each array the method reads: generated code
    // indexes every array it is given.
    c.A[0][0] = 1;
    if (n >= 2) {
        (method == 1 ? c.B[1][0] : c.B[0][1]) = 1;
        if (method == 0) c.L[1][0] = 1;
    }
    if (reorder) {
        c.rowOrder.resize(n);
        std::iota(c.rowOrder.begin(), c.rowOrder.end(), 0);
        std::shuffle(c.rowOrder.begin(), c.rowOrder.end(), rng);
    }
    return c;
}
