// The erasure locator: one linear factor per erased or punctured symbol.
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"
#include "galois/gf_arith.h"

void calculateGammaZ(int32_t* GammaZTemp, int32_t* GammaZ, int32_t& degGammaZ, int32_t N, const uint8_t* ErasPuncVec,
                     int32_t m, const int32_t* antilog, const int32_t* log, int32_t len, int32_t* TempVec2t1) {
    const galois::FieldView f(m, antilog, log);
    GammaZTemp[0] = 1;
    degGammaZ = 0;
    for (int32_t i = N - 1; i >= 0; --i) {
        if (ErasPuncVec[i] != 1) continue;
        if (degGammaZ + 2 > len) break;  // more flags than the locator holds
        GammaZTemp[1] = f.pow(2, N - 1 - i);
        for (int32_t k = 0; k < len; ++k) TempVec2t1[k] = GammaZ[k];
        gf_conv(GammaZ, GammaZTemp, TempVec2t1, 2, degGammaZ + 1, m, antilog, log);
        ++degGammaZ;
    }
}
