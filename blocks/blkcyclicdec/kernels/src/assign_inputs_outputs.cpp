// From the received layout into the full codeword, and back.
#include "cyclicdec/Berlekamp.h"

// CCode is laid out as S shortening zeros, K message symbols and N - K parity symbols, while
// ErasPuncVec is indexed without the S offset. e is only incremented here, so the caller must
// clear it for each codeword.
void assignInputs(int32_t* CCode, uint8_t* ErasPuncVec, int32_t& e, const int32_t* input, int32_t S, int32_t K,
                  int32_t N, int32_t w, int32_t P, const uint8_t* punctureVector, const uint8_t* erasures,
                  int32_t NK) {
    const int64_t base = static_cast<int64_t>(N - P) * w;
    for (int32_t j = 0; j < S; ++j) CCode[j] = 0;
    const auto take = [&](int32_t j, int64_t r) {
        if (erasures[r] != 0) {
            CCode[S + j] = 0;
            ErasPuncVec[j] = 1;
            ++e;
        } else {
            CCode[S + j] = input[r];
            ErasPuncVec[j] = 0;
        }
    };
    for (int32_t j = 0; j < K; ++j) take(j, base + j);
    if (P < 1) {
        for (int32_t j = K; j < N; ++j) take(j, base + j);
        return;
    }
    // r advances only over transmitted parity. With N = 7, K = 4, P = 1, w = 1 and puncture vector
    // {1, 0, 1}, r starts at 10: parity 0 takes input[10], parity 1 is marked punctured, parity 2
    // takes input[11].
    int64_t r = base + K;
    for (int32_t j = 0; j < NK; ++j) {
        if (punctureVector[j] == 1) {
            take(K + j, r);
            ++r;
        } else {
            CCode[S + K + j] = 0;
            ErasPuncVec[K + j] = 1;
            ++e;
        }
    }
}

void assignOutputs(int32_t N, int32_t K, int32_t w, const int32_t* input, const int32_t* CCode, int32_t count,
                   int32_t S, const uint8_t* punctureVector, int32_t P, bool hasErrorCountOutput, int32_t* outMsg,
                   int32_t* outCNumErr, int32_t* outCorrCode) {
    const int64_t base = static_cast<int64_t>(N - P) * w;
    const int64_t msgBase = static_cast<int64_t>(K) * w;
    const bool failed = count == -1;
    for (int32_t j = 0; j < K; ++j) {
        // CCode has zeros where symbols were erased, so a failed word returns its message from
        // input instead.
        outMsg[msgBase + j] = failed ? input[base + j] : CCode[S + j];
        outCorrCode[base + j] = CCode[S + j];
    }
    if (hasErrorCountOutput) outCNumErr[w] = count;
    int64_t r = base + K;
    for (int32_t j = 0; j < N - K; ++j) {
        // The vector is read here even when P is 0, so it must then mark every parity symbol as
        // transmitted.
        if (punctureVector[j] == 0) continue;
        outCorrCode[r] = failed ? input[r] : CCode[S + K + j];
        ++r;
    }
}
