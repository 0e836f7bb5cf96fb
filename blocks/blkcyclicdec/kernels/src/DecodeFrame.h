// decodeFrame: one time step of the decoder for one pair of element types.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "cyclicdec/Berlekamp.h"
#include "cyclicdec/DecoderKernels.h"

namespace cyclicdec_detail {

// The order of the tests decides which record is thrown: 0.5 on a BCH port counts as a
// non-integer, not as out of range. An infinity passes the floor test and is caught by the range
// test.
template <typename In>
void checkSymbol(In x, bool isBCH, int32_t m) {
    if constexpr (std::is_floating_point_v<In>) {
        const double v = static_cast<double>(x);
        // Written as a negated equality so that a NaN, which compares unequal to itself, is
        // rejected here too.
        if (!(std::floor(v) == v)) throw doOutputNonIntegerInputError{};
        if (isBCH) {
            if (v != 0.0 && v != 1.0) throw doOutputBCHInputOutOfRangeError{};
        } else if (v < 0.0 || v > std::pow(2.0, m) - 1.0) {
            throw doOutputRSInputOutOfRangeError{};
        }
    } else {
        // 64 bits hold every uint32 value without a sign change, so one signed comparison serves
        // all integer ports. For m = 3 the upper limit is 8 - 1 = 7.
        const auto v = static_cast<int64_t>(x);
        if (isBCH) {
            if (v != 0 && v != 1) throw doOutputBCHInputOutOfRangeError{};
        } else if (v < 0 || v > (int64_t{1} << m) - 1) {
            throw doOutputRSInputOutOfRangeError{};
        }
    }
}

template <typename Er>
bool isErased(Er flag) {
    if constexpr (std::is_floating_point_v<Er>) {
        return flag == 1.0;
    } else {
        return flag == 1;
    }
}

template <typename Er>
void checkFlag(Er flag) {
    if (flag != Er(0) && flag != Er(1)) throw doOutputErasuresOutOfRangeError{};
}

// An int32 result in the element type of the ports: same width, low bytes
// for the integer types.
template <typename Out>
Out toElement(int32_t v) {
    if constexpr (std::is_floating_point_v<Out>) {
        return static_cast<Out>(v);
    } else {
        // The failure count -1 passes through here: it becomes 255 in uint8 and stays -1 in int8,
        // while floating-point ports receive -1.0.
        return static_cast<Out>(static_cast<std::make_unsigned_t<Out>>(static_cast<uint32_t>(v)));
    }
}

}  // namespace cyclicdec_detail

template <typename In, typename Er>
void decodeFrame(int, int, BerlekampDecoderState* s) {
    using namespace cyclicdec_detail;
    const int32_t N = s->codewordLength;
    const int32_t K = s->messageLength;
    const int32_t P = s->numPunctures;
    const int32_t received = N - P;
    // Also keeps the two divisions below from dividing by zero.
    if (received < 1) return;
    const int32_t width = s->inputWidth;
    // With N = 7, K = 4, P = 1 and a width of 12, received is 6, so C = 2 codewords and Mc = 8
    // message symbols. Mc is formed in double because K * width could overflow int32.
    const auto C = static_cast<int32_t>(static_cast<double>(width) / received);
    const auto Mc = static_cast<int32_t>(static_cast<double>(K) * width / received);
    const bool isBCH = s->codeType == 1;
    const int32_t twoT = 2 * s->errorCorrectingCapability;
    const auto* in = static_cast<const In*>(s->inputSignal);
    const auto* flags = static_cast<const Er*>(s->erasureSignal);
    const bool withFlags = s->hasErasureInput;

    for (int32_t i = 0; i < width; ++i) {
        checkSymbol(in[i], isBCH, s->extensionField);
        if (withFlags) checkFlag(flags[i]);
    }
    if (withFlags) {
        for (int32_t w = 0; w < C; ++w) {
            // Punctures use up the same 2t budget as erasures, so counting starts at P. With t = 2
            // and P = 1 a codeword may carry three flags; the fourth makes count 5 and throws.
            int32_t count = P;
            const Er* word = flags + static_cast<int64_t>(w) * received;
            for (int32_t i = 0; i < received; ++i) {
                if (isErased(word[i])) ++count;
                if (count > twoT) throw doOutputTooManyErasuresError{};
            }
        }
    }

    for (int32_t i = 0; i < width; ++i) s->inputWork[i] = static_cast<int32_t>(in[i]);
    if (withFlags) {
        // Without a flag port this copy is skipped, yet assignInputs still reads erasureWork, so
        // the buffer must already hold zeros for nothing to count as erased.
        for (int32_t i = 0; i < width; ++i) s->erasureWork[i] = static_cast<uint8_t>(flags[i]);
    }

    COMM_DoBerlekamp(N, K, s->extensionField, s->errorCorrectingCapability, s->powerOfAlpha, s->shortenedLength,
                     s->punctureVector, P, s->erasPuncVec, s->hasErrorCountOutput, C, s->antilogTable, s->logTable,
                     s->syndrome, s->gammaZ, s->gammaZTemp, s->psiZ, s->psiZStar, s->dz, s->errloc, s->omegaZ,
                     s->omegaZActual, s->tempVec2t1, s->cCode, s->psiZDeriv, s->d, s->tmp, s->tmpQuotient,
                     s->inputWork, s->erasureWork, s->outMsg, s->outCNumErr, s->outCorrCode, isBCH);

    auto* msg = static_cast<In*>(s->messageOutput);
    for (int32_t i = 0; i < Mc; ++i) msg[i] = toElement<In>(s->outMsg[i]);
    if (s->hasErrorCountOutput) {
        auto* counts = static_cast<In*>(s->errorCountOutput);
        for (int32_t w = 0; w < C; ++w) counts[w] = toElement<In>(s->outCNumErr[w]);
    }
}
