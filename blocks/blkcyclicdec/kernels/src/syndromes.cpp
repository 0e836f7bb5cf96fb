// Syndromes symbol by symbol: a nonzero symbol c of degree p adds
// c alpha^((b+j) p) to Syndrome[j]. Exponents are kept reduced modulo n and
// advanced by additions only; alpha^g is read as antilog[g - 1].
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"

bool computeSyndromes(int32_t* Syndrome, const int32_t* CCode, int32_t nfull, int32_t S, int32_t b, int32_t twoT,
                      int32_t m, const int32_t* antilog, const int32_t* log) {
    const galois::FieldView f(m, antilog, log);
    const int32_t n = f.n;
    for (int32_t j = 0; j < twoT; ++j) Syndrome[j] = 0;
    if (nfull <= S) return false;

    const int32_t bMod = f.reduce(b);
    int32_t degree = f.reduce(nfull - 1 - S);                        // p mod n
    int32_t bp = f.reduce(static_cast<int64_t>(b) * (nfull - 1 - S));  // b p mod n
    for (int32_t idx = S; idx < nfull; ++idx) {
        const int32_t c = CCode[idx];
        if (c != 0) {
            // g = exponent of the j = 0 term, minus 1 (the antilog index).
            int32_t g = f.logOf(c) + bp - 1;
            g -= (g >= n) ? n : 0;
            g += (g < 0) ? n : 0;
            for (int32_t j = 0; j < twoT; ++j) {
                Syndrome[j] ^= antilog[g];
                g += degree;
                g -= (g >= n) ? n : 0;
            }
        }
        degree -= 1;
        degree += (degree < 0) ? n : 0;
        bp -= bMod;
        bp += (bp < 0) ? n : 0;
    }
    for (int32_t j = 0; j < twoT; ++j) {
        if (Syndrome[j] != 0) return true;
    }
    return false;
}
