// Primitivity of a field polynomial: the order of alpha = x is 2^m - 1.
#include "galois/PrimitivePolynomial.h"
#include "galois/gf_arith.h"
#include "galois/publishGFTables.h"

bool isPrimitivePolynomial(int32_t m, int32_t p) {
    if (m < kGaloisMinDegree || m > kGaloisMaxDegree) return false;
    const int32_t n = (int32_t{1} << m) - 1;
    int32_t v = 1;
    for (int32_t k = 1; k <= n; ++k) {
        v = polyMulMod(v, 2, m, p);
        if (v == 0) return false;
        if (v == 1) return k == n;
    }
    return false;
}
