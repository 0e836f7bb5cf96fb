// encodeFrame: one time step of the encoder for one element type.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "cyclicgen/EncoderKernels.h"

namespace cyclicgen_detail {

// The comparisons are negated so that NaN, which equals nothing, is rejected in both branches. An
// infinity equals its own floor and is caught by the range test instead.
template <typename T>
void checkSymbol(T x, int32_t codeType, double maxSymbol) {
    const double v = static_cast<double>(x);
    if (codeType == 1) {
        if (!(v == 0.0 || v == 1.0)) throw doOutputNonBinaryInputError{};
    } else {
        if (!(std::floor(v) == v)) throw doOutputNonIntegerInputError{};
        if (v < 0.0 || v > maxSymbol) throw doOutputInputOutOfRangeError{};
    }
}

// Parity (0 .. 2^m - 1, held by the type after the type checks) in T.
template <typename T>
T toElement(int32_t v) {
    return static_cast<T>(v);
}

}  // namespace cyclicgen_detail

template <typename T>
void encodeFrame(BchRsEncoderState* s, void*) {
    using namespace cyclicgen_detail;
    const auto* in = static_cast<const T*>(s->inputSignal);
    auto* out = static_cast<T*>(s->codewordOutput);
    const double maxSymbol = std::pow(2.0, s->extensionField) - 1.0;
    // A separate pass, so a bad sample late in the frame stops the step before the first codeword
    // is written.
    for (int32_t i = 0; i < s->inputWidth; ++i) checkSymbol(in[i], s->codeType, maxSymbol);

    const int32_t K = s->messageLength;
    const int32_t S = s->shortenedLength;
    const int64_t sent = s->codewordLength - s->numPunctures;
    for (int32_t k = 0; k < s->numMessages; ++k) {
        // Widened to 64 bits before multiplying, so the offset cannot overflow int32_t.
        const T* message = in + static_cast<int64_t>(k) * K;
        for (int32_t j = 0; j < K; ++j) s->paddedMessage[S + j] = static_cast<int32_t>(message[j]);
        encodeMessage(*s);
        T* codeword = out + static_cast<int64_t>(k) * sent;
        for (int32_t j = 0; j < K; ++j) codeword[j] = message[j];
        int32_t at = K;
        for (int32_t c = 0; c < s->parityLength; ++c) {
            // The puncture vector is read only when P is above 0. With entries 1 0 1, parity
            // symbols 0 and 2 go to positions K and K + 1.
            if (s->numPunctures > 0 && s->punctureVector[c] == 0) continue;
            codeword[at++] = toElement<T>(s->parity[c]);
        }
    }
}
