// The per-codeword driver of the decoder.
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"
#include "multiplier_tables.h"

namespace {

// Degree of Psi: the largest j with a nonzero coefficient, 0 when none.
int32_t degreeOf(const int32_t* PsiZ, int32_t twoT) {
    for (int32_t j = twoT; j >= 0; --j) {
        if (PsiZ[j] > 0) return j;
    }
    return 0;
}

bool allDistinct(const int32_t* Errloc, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (Errloc[i] == Errloc[j]) return false;
        }
    }
    return true;
}

// Every locator of degree p must address a transmitted symbol: p < N. The
// degrees N to N + S - 1 are the shortening zeros, known to be 0, and
// degrees from N + S on lie outside the codeword; an error at either is no
// correction but a word beyond the decoding radius.
bool insideTransmitted(const galois::FieldView& f, const int32_t* Errloc, int32_t count, int32_t N) {
    for (int32_t i = 0; i < count; ++i) {
        if (Errloc[i] == 0 || f.logOf(Errloc[i]) >= N) return false;
    }
    return true;
}

}  // namespace

void COMM_DoBerlekamp(int32_t N, int32_t K, int32_t m, int32_t t, int32_t b, int32_t S,
                      const uint8_t* punctureVector, int32_t P, uint8_t* ErasPuncVec, bool hasErrorCountOutput,
                      int32_t numWords, const int32_t* antilog, const int32_t* log, int32_t* Syndrome,
                      int32_t* GammaZ, int32_t* GammaZTemp, int32_t* PsiZ, int32_t* PsiZStar, int32_t* Dz,
                      int32_t* Errloc, int32_t* OmegaZ, int32_t* OmegaZActual, int32_t* TempVec2t1, int32_t* CCode,
                      int32_t* PsiZDeriv, int32_t* d, int32_t* tmp, int32_t* tmpQuotient, const int32_t* input,
                      const uint8_t* erasures, int32_t* outMsg, int32_t* outCNumErr, int32_t* outCorrCode,
                      bool isBCH) {
    const galois::FieldView f(m, antilog, log);
    const int32_t twoT = 2 * t;
    const int32_t len = twoT + 1;
    const int32_t nfull = N + S;
    const MultiplierTables tables(m, b, twoT, static_cast<int64_t>(numWords) * N, antilog, log);
    for (int32_t w = 0; w < numWords; ++w) {
        const auto finish = [&](int32_t count) {
            assignOutputs(N, K, w, input, CCode, count, S, punctureVector, P, hasErrorCountOutput, outMsg,
                          outCNumErr, outCorrCode);
        };
        int32_t e = 0;
        for (int32_t i = 0; i < N; ++i) ErasPuncVec[i] = 0;
        assignInputs(CCode, ErasPuncVec, e, input, S, K, N, w, P, punctureVector, erasures, N - K);

        GammaZ[0] = 1;
        for (int32_t j = 1; j <= twoT; ++j) GammaZ[j] = 0;
        if (e > twoT) {
            finish(-1);  // more erasures and punctures than the locator can hold
            continue;
        }
        int32_t degGammaZ = 0;
        calculateGammaZ(GammaZTemp, GammaZ, degGammaZ, N, ErasPuncVec, m, antilog, log, len, TempVec2t1);
        if (twoT < 1) {
            finish(0);
            continue;
        }

        const bool nonzero = tables.usable() && nfull > S
                                 ? tables.syndromes(Syndrome, CCode, nfull, S)
                                 : computeSyndromes(Syndrome, CCode, nfull, S, b, twoT, m, antilog, log);
        if (!nonzero) {
            finish(0);
            continue;
        }

        int32_t L = 0;
        calculatePsiZ(PsiZ, L, e, len, GammaZ, Dz, twoT, Syndrome, m, antilog, log, TempVec2t1, PsiZStar);
        const int32_t degPsiZ = degreeOf(PsiZ, twoT);
        // Beyond the decoding radius (2 errors + erasures > 2t) no codeword is trusted.
        if (degPsiZ != L || degPsiZ < 1 || 2 * L - e > twoT) {
            finish(-1);
            continue;
        }

        const int32_t numRoots = findErrorLocators(Errloc, PsiZ, degPsiZ, d, tmp, tmpQuotient, len, m, antilog, log,
                                                 &tables);
        if (numRoots != degPsiZ || !allDistinct(Errloc, numRoots) || !insideTransmitted(f, Errloc, numRoots, N)) {
            finish(-1);
            continue;
        }

        // TempVec2t1 (2t + 1 entries, free after the iteration) takes the error values.
        if (!correctErrors(OmegaZ, PsiZ, Syndrome, len, twoT, m, antilog, log, OmegaZActual, PsiZDeriv, numRoots, b,
                           Errloc, nfull, CCode, isBCH, TempVec2t1)) {
            finish(-1);  // a BCH error value outside {0, 1}: no binary codeword within the radius
            continue;
        }
        finish(numRoots - e);
    }
}
