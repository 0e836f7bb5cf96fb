// What every IIR kernel member reads from its cache, typed by the member's
// precision and complexities.
#pragma once

#include <cstdint>

#include "diffeq/iir_fltpt_cache.h"
#include "fir_kernel_templates.h"  // FirTypes, latticeValue
#include "recursive_kernel_ops.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC>
struct IirView {
    using In = typename FirTypes<T, InC, CoC>::In;
    using K = typename FirTypes<T, InC, CoC>::Coeff;
    using V = typename FirTypes<T, InC, CoC>::Out;  // states, w and output

    const In* in;
    V* out;
    V* states;
    const K* num;
    const K* den;
    std::int32_t numOrder, denOrder, frame, channels, statesPerChannel;
    std::int64_t numStep, denStep;  // 0 with one coefficient set per frame

    explicit IirView(const FilterFltptIIRSFcnCache* c)
        : in(static_cast<const In*>(c->inputData)),
          out(static_cast<V*>(c->outputData)),
          states(static_cast<V*>(c->stateData)),
          num(static_cast<const K*>(c->numData)),
          den(static_cast<const K*>(c->denData)),
          numOrder(c->numOrder),
          denOrder(c->denOrder),
          frame(c->frameLength),
          channels(c->numChannels),
          statesPerChannel(c->statesPerChannel),
          numStep(c->oneCoeffSetPerFrame ? 0 : c->numOrder + 1),
          denStep(c->oneCoeffSetPerFrame ? 0 : c->denOrder + 1) {}

    // Sample j of channel ch as a value of the states' type: a real input
    // meeting complex coefficients becomes (x, +0).
    V sample(std::int64_t base, std::int32_t j) const { return latticeValue<V>(in[base + j]); }
};

}  // namespace diffeq::fltpt
