// Tables of multiplication by a constant in small fields, built once per
// frame: syndrome row j multiplies an element of GF(2^m) by alpha^(b + j),
// search row j by alpha^(j + 1). With them the syndromes follow by Horner's
// rule and the Chien search steps its registers with one table read per
// coefficient, several chains side by side; both give exactly what the
// exponent-based routes give.
#pragma once

#include <cstdint>

class MultiplierTables {
public:
    static constexpr int32_t kMaxEntries = 16384;  // 2t x 2^m bytes per row set, on the stack

    // Usable when m <= 8, the rows fit, and the frame is long enough to
    // repay building them (numSymbols symbols of all its codewords together).
    MultiplierTables(int32_t m, int32_t b, int32_t twoT, int64_t numSymbols, const int32_t* antilog,
                     const int32_t* log);

    bool usable() const { return usable_; }

    // Syndrome[j] = sum over idx of CCode[idx] alpha^((b + j)(nfull - 1 - idx)),
    // idx = S .. nfull - 1, j = 0 .. 2t - 1; true when any is nonzero.
    bool syndromes(int32_t* Syndrome, const int32_t* CCode, int32_t nfull, int32_t S) const;

    // The exponents k = 0 .. 2^m - 2, in increasing order, at which poly
    // (degree deg <= 2t) vanishes: poly(alpha^k) = 0. Returns their count.
    int32_t rootExponents(const int32_t* poly, int32_t deg, int32_t* exponents) const;

private:
    int32_t q_ = 0;
    int32_t twoT_ = 0;
    bool usable_ = false;
    uint8_t syndromeRows_[kMaxEntries];
    uint8_t searchRows_[kMaxEntries];
};
