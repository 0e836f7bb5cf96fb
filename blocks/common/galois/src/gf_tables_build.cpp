// Field tables built from (m, p) by repeated multiplication by alpha = x.
#include <cstdint>
#include <vector>

#include "galois/GFTables.h"
#include "galois/gf_arith.h"
#include "galois/publishGFTables.h"

int32_t polyMulMod(int32_t a, int32_t b, int32_t m, int32_t p) {
    if (m == 1) return a & b;
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    const uint32_t mask = (m >= 32) ? ~0u : ((1u << m) - 1u);
    uint32_t prod = 0;
    for (int32_t i = 0; i < m; ++i) {
        if ((ub >> i) & 1u) prod ^= ua << i;
    }
    // Long division by x^m + p, one product bit at a time from the top.
    uint32_t r = prod >> (m - 1);
    for (int32_t j = m - 2; j >= 0; --j) {
        const bool carry = (r >> (m - 1)) & 1u;
        r = (r << 1) | ((prod >> j) & 1u);
        if (carry) r ^= static_cast<uint32_t>(p);
        r &= mask;
    }
    return static_cast<int32_t>(r);
}

void buildTables(GFTables& tables, int32_t m, int32_t p) {
    if (m < kGaloisMinDegree || m > kGaloisMaxDegree) return;
    const int32_t q = int32_t{1} << m;
    const int32_t n = q - 1;
    tables.antilog = new int32_t[static_cast<std::size_t>(n)];
    tables.log = new int32_t[static_cast<std::size_t>(n)];

    // powers[i] = alpha^i for i = 0 .. n; logs[v] = the largest i < n with alpha^i = v.
    std::vector<int32_t> powers(static_cast<std::size_t>(q));
    std::vector<int32_t> logs(static_cast<std::size_t>(q), 0);
    powers[0] = 1;
    for (int32_t i = 0; i < n; ++i) powers[i + 1] = polyMulMod(powers[i], 2, m, p);
    for (int32_t i = 0; i < n; ++i) logs[powers[i]] = i;
    for (int32_t k = 1; k <= n; ++k) {
        tables.log[k - 1] = logs[k];
        tables.antilog[k - 1] = powers[k];
    }
}

GFTables::GFTables(int32_t m_, int32_t p_) {
    buildTables(*this, m_, p_);
    m = m_;
    primitivePolynomial = p_;
}

GFTables::~GFTables() {
    delete[] antilog;
    antilog = nullptr;
    delete[] log;
    log = nullptr;
}
