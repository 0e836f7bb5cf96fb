// The systematic encoder's shift register: the feedback symbol (incoming
// message symbol plus the register's outgoing symbol) times each generator
// coefficient, added into the shifted register.
#include "cyclicgen/EncoderKernels.h"

void encodeMessage(BchRsEncoderState& s) {
    const int32_t r = s.parityLength;
    const int32_t n = (int32_t{1} << s.extensionField) - 1;
    int32_t* B = s.parity;
    for (int32_t c = 0; c < r; ++c) B[c] = 0;
    for (int32_t i = 0; i < s.paddedLength; ++i) {
        const int32_t symbol = s.paddedMessage[i];
        const int32_t outgoing = B[0];
        for (int32_t c = 0; c < r; ++c) {
            s.currentMessage[c] = symbol;
            s.firstParity[c] = outgoing;
        }
        for (int32_t c = 0; c + 1 < r; ++c) B[c] = B[c + 1];
        B[r - 1] = 0;
        const int32_t f = symbol ^ outgoing;
        if (f == 0) continue;
        const int32_t logF = s.logTable[f - 1];
        for (int32_t c = 0; c < r; ++c) {
            const int32_t g = s.generator[c];
            if (g == 0) continue;
            int32_t e = (s.logTable[g - 1] + logF) % n;
            if (e == 0) e = n;
            B[c] ^= s.antilogTable[e - 1];
        }
    }
}
