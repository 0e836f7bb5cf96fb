/*
 * Replaces the logarithm arithmetic of the syndrome and root computations with lookups in
 * per-multiplier product rows, for fields of up to 8 bits. The constructor fills one set of rows
 * for the syndromes and one for the root search, and sets usable_ only at the end; callers test
 * usable() first and otherwise take their own slower path. Both computations handle eight rows at
 * a time and finish the remainder singly.
 */
#include "multiplier_tables.h"

#include "galois/FieldView.h"

MultiplierTables::MultiplierTables(int32_t m, int32_t b, int32_t twoT, int64_t numSymbols, const int32_t* antilog,
                                   const int32_t* log) {
    if (m < 1 || m > 8 || twoT < 1) return;
    const int32_t q = int32_t{1} << m;
    // A frame needs at least 2q symbols: with m = 8, fewer than 512 leave the tables unbuilt.
    if (static_cast<int64_t>(twoT) * q > kMaxEntries || numSymbols < 2 * static_cast<int64_t>(q)) return;
    const galois::FieldView f(m, antilog, log);
    q_ = q;
    twoT_ = twoT;
    // Row entry x is x times alpha^e. Zero has no logarithm, so its product is set directly.
    auto fillRow = [&](uint8_t* row, int32_t e) {
        row[0] = 0;
        for (int32_t x = 1; x < q; ++x) row[x] = static_cast<uint8_t>(f.expSmall(f.logOf(x) + e));
    };
    for (int32_t j = 0; j < twoT; ++j) {
        // Row j multiplies by alpha^(b + j) for syndrome j; the search row below multiplies by
        // alpha^(j + 1), the step of the term of degree j + 1.
        fillRow(syndromeRows_ + static_cast<int64_t>(j) * q, f.reduce(static_cast<int64_t>(b) + j));
        fillRow(searchRows_ + static_cast<int64_t>(j) * q, f.reduce(j + 1));
    }
    usable_ = true;
}

namespace {

// Horner's rule for W syndromes at once, each its own chain of table reads.
template <int W>
void hornerRows(int32_t* Syndrome, const uint8_t* rows, int32_t q, const int32_t* CCode, int32_t from,
                int32_t to) {
    uint32_t s[W] = {};
    const uint32_t mask = static_cast<uint32_t>(q - 1);  // symbols are checked to be below q
    for (int32_t idx = from; idx < to; ++idx) {
        // The mask keeps s[w] below q, so a lookup cannot leave its row.
        const uint32_t c = static_cast<uint32_t>(CCode[idx]) & mask;
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) s[w] = rows[static_cast<int64_t>(w) * q + s[w]] ^ c;
    }
    for (int w = 0; w < W; ++w) Syndrome[w] = static_cast<int32_t>(s[w]);
}

constexpr int32_t kSearchBlock = 32;  // exponents evaluated per pass over the registers

// Adds to sums[i] the terms of W registers at kSearchBlock consecutive
// exponents, stepping each register by its row as it goes.
template <int W>
void searchRows(uint32_t* reg, const uint8_t* rows, int32_t q, int32_t count, uint32_t* sums) {
    uint32_t r[W];
    for (int w = 0; w < W; ++w) r[w] = reg[w];
    for (int32_t i = 0; i < count; ++i) {
        uint32_t x = 0;
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) {
            x ^= r[w];
            // Steps the register from exponent k to k + 1 after its current value was added. A
            // zero coefficient stays zero because entry 0 of each row is 0.
            r[w] = rows[static_cast<int64_t>(w) * q + r[w]];
        }
        sums[i] ^= x;
    }
    for (int w = 0; w < W; ++w) reg[w] = r[w];
}

}  // namespace

// Starts at S because leading zeros would leave the Horner sums at zero. Returns false when every
// syndrome is zero, which the driver takes as a word without errors.
bool MultiplierTables::syndromes(int32_t* Syndrome, const int32_t* CCode, int32_t nfull, int32_t S) const {
    int32_t j = 0;
    for (; j + 8 <= twoT_; j += 8) hornerRows<8>(Syndrome + j, syndromeRows_ + static_cast<int64_t>(j) * q_, q_, CCode, S, nfull);
    for (; j < twoT_; ++j) hornerRows<1>(Syndrome + j, syndromeRows_ + static_cast<int64_t>(j) * q_, q_, CCode, S, nfull);
    for (int32_t k = 0; k < twoT_; ++k) {
        if (Syndrome[k] != 0) return true;
    }
    return false;
}

int32_t MultiplierTables::rootExponents(const int32_t* poly, int32_t deg, int32_t* exponents) const {
    // Returning 0 for a degree the rows do not cover differs from deg when deg is positive, so
    // findErrorLocators falls back to gf_roots.
    if (deg < 1 || deg > twoT_) return 0;
    const uint32_t mask = static_cast<uint32_t>(q_ - 1);
    // Register j - 1 holds poly[j] alpha^(j k) at exponent k.
    uint32_t reg[256];  // 2t <= 2^m - 2
    for (int32_t j = 1; j <= deg; ++j) reg[j - 1] = static_cast<uint32_t>(poly[j]) & mask;
    const int32_t n = q_ - 1;
    int32_t found = 0;
    for (int32_t k0 = 0; k0 < n && found < deg; k0 += kSearchBlock) {
        // With m = 8, n is 255: seven blocks of 32 exponents and a last one of 31.
        const int32_t count = n - k0 < kSearchBlock ? n - k0 : kSearchBlock;
        uint32_t sums[kSearchBlock];
        for (int32_t i = 0; i < count; ++i) sums[i] = static_cast<uint32_t>(poly[0]) & mask;
        int32_t j = 0;
        for (; j + 8 <= deg; j += 8) searchRows<8>(reg + j, searchRows_ + static_cast<int64_t>(j) * q_, q_, count, sums);
        for (; j < deg; ++j) searchRows<1>(reg + j, searchRows_ + static_cast<int64_t>(j) * q_, q_, count, sums);
        for (int32_t i = 0; i < count && found < deg; ++i) {
            // Exponents come out in increasing order, which is not the order of the field
            // elements, so the caller converts and sorts them.
            if (sums[i] == 0) exponents[found++] = k0 + i;
        }
    }
    return found;
}
