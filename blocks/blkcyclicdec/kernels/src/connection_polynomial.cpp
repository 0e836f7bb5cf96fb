// The Berlekamp-Massey iteration as a shift-register synthesis: connection
// polynomial Psi, correction polynomial D and register length L, started
// from the erasure locator.
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"

void calculatePsiZ(int32_t* PsiZ, int32_t& L, int32_t e, int32_t len, const int32_t* GammaZ, int32_t* Dz,
                   int32_t twoT, const int32_t* Syndrome, int32_t m, const int32_t* antilog, const int32_t* log,
                   int32_t* TempVec2t1, int32_t* PsiZStar) {
    const galois::FieldView f(m, antilog, log);
    L = e;
    int32_t kCC = -1;
    for (int32_t j = 0; j < len; ++j) PsiZ[j] = GammaZ[j];
    Dz[0] = 0;
    // Loads D = z * Gamma, which writes index 2t + 1, so Dz needs 2t + 2 entries.
    for (int32_t j = 0; j <= twoT; ++j) Dz[j + 1] = GammaZ[j];
    // The erasures already use up every syndrome, so Psi stays the erasure locator with L = e.
    if (e >= twoT) return;

    for (int32_t nCC = e; nCC < twoT; ++nCC) {
        int32_t discrep = 0;
        for (int32_t i = 0; i <= L && i <= nCC; ++i) discrep ^= f.mul(PsiZ[i], Syndrome[nCC - i]);
        if (discrep != 0) {
            for (int32_t j = 0; j <= twoT; ++j) TempVec2t1[j] = discrep;
            const int32_t logDiscrep = f.logOf(discrep);
            for (int32_t j = 0; j < twoT; ++j) {
                const int32_t dj = Dz[j];
                PsiZStar[j] = PsiZ[j] ^ (dj == 0 ? 0 : f.expSmall(logDiscrep + f.logOf(dj)));
            }
            // The register must grow. With e = 0 and a nonzero first discrepancy, nCC = 0, L = 0
            // and kCC = -1 give 0 < 1, so L becomes 1 and kCC becomes 0. newKCC is taken first
            // because it needs the old L.
            if (L < nCC - kCC) {
                const int32_t newKCC = nCC - L;
                const int32_t invDiscrep = f.div(1, discrep);
                // D takes Psi from before this step's update, so this must run ahead of the copy
                // from PsiZStar.
                for (int32_t j = 0; j <= twoT; ++j) Dz[j] = f.mul(invDiscrep, PsiZ[j]);
                L = nCC - kCC;
                kCC = newKCC;
            }
            for (int32_t j = 0; j <= twoT; ++j) PsiZ[j] = PsiZStar[j];
        }
        // Multiplies D by z, going from the top down so that no entry is overwritten before it has
        // moved.
        for (int32_t j = twoT - 1; j >= 0; --j) Dz[j + 1] = Dz[j];
        Dz[0] = 0;
    }
}
