// Forney's formula: the error value at each locator X is
// X^(1-b) Omega(X^-1) / Psi'(X^-1), with Omega = Psi Syn mod z^2t.
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"
#include "galois/gf_arith.h"

namespace {

// XOR over j of coeffs[j] X^(e0 - j), skipping zero coefficients; e0 and
// logX reduced modulo n.
int32_t evaluateDescending(const galois::FieldView& f, const int32_t* coeffs, int32_t count, int32_t e0,
                           int32_t logX) {
    int32_t sum = 0;
    int32_t e = e0;
    for (int32_t j = 0; j < count; ++j) {
        if (coeffs[j] != 0) sum ^= f.expSmall(e + f.logOf(coeffs[j]));
        e -= logX;
        e += (e < 0) ? f.n : 0;
    }
    return sum;
}

}  // namespace

bool correctErrors(int32_t* OmegaZ, const int32_t* PsiZ, const int32_t* Syndrome, int32_t len, int32_t twoT,
                   int32_t m, const int32_t* antilog, const int32_t* log, int32_t* OmegaZActual, int32_t* PsiZDeriv,
                   int32_t numRoots, int32_t b, const int32_t* Errloc, int32_t nfull, int32_t* CCode, bool isBCH,
                   int32_t* magnitudes) {
    const galois::FieldView f(m, antilog, log);
    for (int32_t j = 0; j < 2 * twoT + 2; ++j) OmegaZ[j] = 0;
    gf_conv(OmegaZ, PsiZ, Syndrome, len, twoT, m, antilog, log);
    for (int32_t j = 0; j < twoT; ++j) OmegaZActual[j] = OmegaZ[j];
    for (int32_t k = 0; k < twoT / 2; ++k) {
        PsiZDeriv[2 * k] = PsiZ[2 * k + 1];
        PsiZDeriv[2 * k + 1] = 0;
    }

    // Every value first: a binary code takes no correction unless all are 0 or 1.
    bool binary = true;
    for (int32_t r = 0; r < numRoots; ++r) {
        const int32_t X = Errloc[r];
        magnitudes[r] = 0;
        if (X == 0) continue;
        const int32_t logX = f.logOf(X);
        const int32_t numerator =
            evaluateDescending(f, OmegaZActual, twoT, f.reduce(static_cast<int64_t>(logX) * (1 - int64_t{b})), logX);
        const int32_t denominator = evaluateDescending(f, PsiZDeriv, twoT, 0, logX);
        magnitudes[r] = f.div(numerator, denominator);
        if (magnitudes[r] > 1) binary = false;
    }
    if (isBCH && !binary) return false;

    for (int32_t r = 0; r < numRoots; ++r) {
        const int32_t X = Errloc[r];
        if (X == 0) continue;
        const int32_t position = nfull - 1 - f.logOf(X);
        if (position >= 0 && position < nfull) CCode[position] ^= magnitudes[r];
    }
    return true;
}
