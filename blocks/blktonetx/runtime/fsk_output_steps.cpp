// The output steps: tone indices from the input, N samples of the chosen
// tone per symbol with a continuous phase or from M free-running tone
// oscillators, delivered as a frame or one sample per output hit. One
// template over the group's behaviour and the input element type. Phases
// are reduced modulo 2 pi (fmod, exact, sign kept) at every sample, and
// each tone's phase after every symbol's advance, so no phase grows past
// one step within a long frame or symbol, and single precision keeps its
// frequency; single precision takes fmod, cos and sin in double on the
// widened value and rounds, as generated code does.
#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>

#include "callbackbridge/bs.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "runtime/FskModUserData.h"
#include "runtime/fsk_work_vectors.h"
#include "velshared/velshared.h"

namespace {

template <typename Out>
struct Trig {
    static constexpr Out twoPi = std::is_same_v<Out, float> ? Out(6.2831855f) : Out(6.283185307179586);
    static Out remainder(Out x) {
        return static_cast<Out>(std::fmod(static_cast<double>(x), static_cast<double>(twoPi)));
    }
    static std::complex<Out> sample(Out phi) {
        return {static_cast<Out>(std::cos(static_cast<double>(phi))), static_cast<Out>(std::sin(static_cast<double>(phi)))};
    }
};

// The frame's tone indices into lookup; false after a bit that is neither 0
// nor 1 (the error raised). An integer outside 0 .. M - 1 throws.
template <typename In>
bool fskSymbolIndices(SysObjAdaptorSFun* block, const FskModUserData& u, std::int32_t* lookup) {
    const int m = readFskMaryNumber(block);
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    const bool bits = getFskInputType(block) == kFskBitInput;
    const bool gray = getFskMapping(block) == 2;
    const In* in = static_cast<const In*>(sysobj::bsGetInputPortSignal(block, 0));
    const std::int32_t k = u.bitsPerSymbol;
    std::int64_t e = 0;
    for (std::int32_t s = 0; s < u.symbolsPerFrame; ++s) {
        std::int32_t index = 0;
        if (bits) {
            for (std::int32_t b = 0; b < k; ++b, ++e) {
                const In v = in[e];
                if (!(v == In(0) || v == In(1))) {
                    VELSimCommon::dspError(block, comm::system::inputNotOneOrZero());
                    return false;
                }
                index = 2 * index + (v == In(1) ? 1 : 0);
            }
        } else {
            const In v = in[e++];
            if constexpr (std::is_floating_point_v<In>) {
                if (!(v == std::floor(v)) || v > m - 1 || v < 0) throw InputRunTimeError{};
            } else if constexpr (std::is_signed_v<In>) {
                if (v < 0 || static_cast<std::int64_t>(v) > m - 1) throw InputRunTimeError{};
            } else {
                if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(m - 1)) throw InputRunTimeError{};
            }
            index = static_cast<std::int32_t>(v);
        }
        if (gray) {
            for (std::int32_t c = 1; c < k; c += c) index ^= index >> c;
        }
        lookup[s] = index;
    }
    return true;
}

template <bool SingleRate, bool Discontinuous, typename Out, typename In>
void fskModOutputStep(SysObjAdaptorSFun* block, int taskId) {
    using namespace sysobj;
    using T = Trig<Out>;
    const auto* u = static_cast<const FskModUserData*>(bsGetUserData(block));
    const std::int32_t n = readFskSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    std::int32_t m = 0;
    if constexpr (Discontinuous) {
        m = readFskMaryNumber(block);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    auto* lookup = static_cast<std::int32_t*>(bsGetDWork(block, kInputLookup));
    auto* samples = static_cast<std::complex<Out>*>(bsGetDWork(block, kOutputLookup));
    auto* phase = static_cast<Out*>(bsGetDWork(block, kFskModPhase));
    const auto* inc = static_cast<const Out*>(bsGetDWork(block, kFskModPhInc));
    auto* y = static_cast<std::complex<Out>*>(bsGetOutputPortSignal(block, 0));

    const bool inputHit = SingleRate || bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 0), taskId);
    if (inputHit) {
        if (!fskSymbolIndices<In>(block, *u, lookup)) return;
        std::int64_t w = 0;
        Out phi = phase[0];
        for (std::int32_t s = 0; s < u->symbolsPerFrame; ++s) {
            const std::int32_t j = lookup[s];
            if constexpr (Discontinuous) phi = phase[j];
            const Out step = inc[j];
            for (std::int32_t i = 0; i < n; ++i) {
                samples[w++] = T::sample(phi);
                phi = T::remainder(phi + step);
            }
            if constexpr (Discontinuous) {
                const Out count = static_cast<Out>(n);
                for (std::int32_t t = 0; t < m; ++t) phase[t] = T::remainder(count * inc[t] + phase[t]);
            }
        }
        if constexpr (!Discontinuous) phase[0] = phi;
    }
    if constexpr (SingleRate) {
        const std::int64_t total = static_cast<std::int64_t>(u->symbolsPerFrame) * n;
        for (std::int64_t i = 0; i < total; ++i) y[i] = samples[i];
    } else if (bsIsSampleHit(block, bsGetOutputPortSampleTimeIndex(block, 0), taskId)) {
        auto* outputIdx = static_cast<std::int32_t*>(bsGetDWork(block, kOutputIdx));
        y[0] = samples[*outputIdx];
        *outputIdx = *outputIdx + 1 == n * u->symbolsPerFrame ? 0 : *outputIdx + 1;
    }
}

template <bool SingleRate, bool Discontinuous, typename Out>
constexpr FskModOutputStep kGroup[8] = {
    fskModOutputStep<SingleRate, Discontinuous, Out, std::uint8_t>,   // boolean
    fskModOutputStep<SingleRate, Discontinuous, Out, std::int8_t>,    fskModOutputStep<SingleRate, Discontinuous, Out, std::uint8_t>,
    fskModOutputStep<SingleRate, Discontinuous, Out, std::int16_t>,   fskModOutputStep<SingleRate, Discontinuous, Out, std::uint16_t>,
    fskModOutputStep<SingleRate, Discontinuous, Out, std::int32_t>,   fskModOutputStep<SingleRate, Discontinuous, Out, std::uint32_t>,
    fskModOutputStep<SingleRate, Discontinuous, Out, double>,
};

}  // namespace

#define FSK_GROUP(sr, disc, out)                                                                              \
    kGroup<sr, disc, out>[0], kGroup<sr, disc, out>[1], kGroup<sr, disc, out>[2], kGroup<sr, disc, out>[3], \
        kGroup<sr, disc, out>[4], kGroup<sr, disc, out>[5], kGroup<sr, disc, out>[6], kGroup<sr, disc, out>[7]

const FskModOutputStep fskModOutputFcnTable[64] = {
    FSK_GROUP(false, false, double), FSK_GROUP(false, false, float), FSK_GROUP(false, true, double),
    FSK_GROUP(false, true, float),   FSK_GROUP(true, false, double),  FSK_GROUP(true, false, float),
    FSK_GROUP(true, true, double),   FSK_GROUP(true, true, float),
};

#undef FSK_GROUP
