// Hand-built template filter objects over test buffers (no host): the
// second-order sections of every structure and the symmetric FIR, for any
// row of the factory tables, with values passed as complex doubles.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "diffeq/fir_sym_fltpt_cache.h"
#include "diffeq/fltpt_cache_factory.h"
#include "diffeq/sos_fltpt_caches.h"

namespace rigs {

using Cx = std::complex<double>;
using CxVec = std::vector<Cx>;

template <class E>
struct IsComplex : std::false_type {};
template <class R>
struct IsComplex<std::complex<R>> : std::true_type {};

// A test value as an array element of type E (the imaginary part dropped
// for a real E), and back.
template <class E>
E as(Cx v) {
    // The branch has to be resolved at compile time, since a real E has no value_type and cannot
    // be built from two parts.
    if constexpr (IsComplex<E>::value) {
        using R = typename E::value_type;
        return E(static_cast<R>(v.real()), static_cast<R>(v.imag()));
    } else {
        return static_cast<E>(v.real());
    }
}
template <class E>
Cx back(E v) {
    if constexpr (IsComplex<E>::value) {
        return Cx(v.real(), v.imag());
    } else {
        return Cx(v, 0.0);
    }
}
template <class E>
std::vector<E> asVector(const CxVec& v) {
    std::vector<E> out;
    for (const Cx& z : v) out.push_back(as<E>(z));
    return out;
}
template <class E>
CxVec backVector(const std::vector<E>& v) {
    CxVec out;
    for (const E& z : v) out.push_back(back(z));
    return out;
}

// Calls f.template operator()<Row>() for the rows 0..7.
template <class F>
void forEachRow(F&& f) {
    // The lambda exists only to unpack the sequence 0..7 into template arguments, as the row must
    // be a compile-time constant. The comma fold makes the calls in ascending order.
    [&]<int... R>(std::integer_sequence<int, R...>) { (f.template operator()<R>(), ...); }
    (std::make_integer_sequence<int, 8>{});
}

// Takes the plain element type out of the factory row's array type; the rigs use it for their
// buffers and wrap it again for the cache.
template <int Row>
using RowIn = typename diffeq::fltpt::FactoryRowTypes<Row>::In::value_type;
template <int Row>
using RowCoef = typename diffeq::fltpt::FactoryRowTypes<Row>::Coef::value_type;
template <int Row>
using RowOut = typename diffeq::fltpt::FactoryRowTypes<Row>::Out::value_type;

// One step of a rig on a frame (channel after channel); its outputs. The
// views stay on the rig's buffers.
template <class Rig>
CxVec stepRig(Rig& rig, const CxVec& frameIn) {
    // The values are copied into the existing buffer, because assigning a new vector could move
    // the storage that the cache points to. The frame must not hold more than frame * channels
    // values.
    const auto values = asVector<typename Rig::InE>(frameIn);
    std::copy(values.begin(), values.end(), rig.in.begin());
    // The states live in the rig's own vectors, so a call continues from the one before, and a
    // test can change coefficients between two calls.
    rig.cache->outputs();
    return backVector(rig.out);
}

// Steps of `frame` samples over a whole single-channel sequence.
template <class Rig>
CxVec runFrames(Rig& rig, const CxVec& x) {
    CxVec y;
    const auto frame = static_cast<std::size_t>(rig.frame);
    // Only whole frames are run: 10 samples with a frame of 4 give two steps and 8 outputs.
    for (std::size_t i = 0; i + frame <= x.size(); i += frame) {
        const CxVec part = rig.step(
            CxVec(x.begin() + static_cast<std::ptrdiff_t>(i), x.begin() + static_cast<std::ptrdiff_t>(i + frame)));
        y.insert(y.end(), part.begin(), part.end());
    }
    return y;
}

// Second-order sections: dialog structure 2..5 of row Row. The buffers are
// sized before the object is built and stay in place.
template <int Row>
struct SosRig {
    using InE = RowIn<Row>;
    using CoefE = RowCoef<Row>;
    using OutE = RowOut<Row>;
    using In = VELDSPFixpt::Fltpt<InE>;
    using Coef = VELDSPFixpt::Fltpt<CoefE>;
    using Out = VELDSPFixpt::Fltpt<OutE>;

    int structure = 4;
    // Members are initialized in the order of declaration, so sections must stand before the state
    // buffers, whose size is computed from it.
    std::int32_t sections = 0, frame = 1, channels = 1;
    std::vector<InE> in;
    std::vector<CoefE> coeffs, scales;
    // Two states per section and channel: 2 sections and 3 channels give 12 elements in each
    // vector, all zero at first.
    std::vector<OutE> states0, states1, out;
    // Declared after the buffers, so it is destroyed before the memory that its views refer to.
    std::unique_ptr<TunableDSPSFcnCache> cache;

    SosRig(int structure_, const CxVec& sectionCoeffs, const CxVec& g, std::int32_t frame_, std::int32_t channels_)
        : structure(structure_),
          sections(static_cast<std::int32_t>(sectionCoeffs.size() / 5)),
          frame(frame_),
          channels(channels_),
          in(static_cast<std::size_t>(frame_ * channels_)),
          coeffs(asVector<CoefE>(sectionCoeffs)),
          scales(asVector<CoefE>(g)),
          states0(static_cast<std::size_t>(2 * sections * channels_)),
          states1(states0.size()),
          out(in.size()) {
        // Called once every buffer has its final size, since the views take raw pointers and
        // lengths from them.
        build();
    }

    // Serves the direct form 1 pair, whose caches take two separate state arrays between the scale
    // values and the output. The lengths follow from the section count: 2 sections mean 10
    // coefficients and 3 scale values.
    template <template <class, class, class> class Cache>
    void buildTwoState() {
        using CI = diffeq::fltpt::ConstArrayOf<In>;
        using CC = diffeq::fltpt::ConstArrayOf<Coef>;
        const auto n = static_cast<std::int32_t>(in.size());
        const auto ns = static_cast<std::int32_t>(states0.size());
        cache = std::make_unique<Cache<In, Coef, Out>>(new CI(in.data(), n), new CC(coeffs.data(), 5 * sections),
                                                       new CC(scales.data(), sections + 1), new Out(states0.data(), ns),
                                                       new Out(states1.data(), ns), new Out(out.data(), n), sections,
                                                       frame, channels);
    }
    // Serves the direct form 2 pair with states0 alone; states1 is not handed over and keeps its
    // zeros.
    template <template <class, class, class> class Cache>
    void buildOneState() {
        using CI = diffeq::fltpt::ConstArrayOf<In>;
        using CC = diffeq::fltpt::ConstArrayOf<Coef>;
        const auto n = static_cast<std::int32_t>(in.size());
        cache = std::make_unique<Cache<In, Coef, Out>>(
            new CI(in.data(), n), new CC(coeffs.data(), 5 * sections), new CC(scales.data(), sections + 1),
            new Out(states0.data(), static_cast<std::int32_t>(states0.size())), new Out(out.data(), n), sections, frame,
            channels);
    }
    void build() {
        // The structure is known only at run time, while each cache is a class of its own, so the
        // switch picks the template to instantiate. Anything outside 2..4 takes the last branch.
        switch (structure) {
            case 2:
                buildTwoState<FilterFltptSOSDF1SFcnCache>();
                break;
            case 3:
                buildTwoState<FilterFltptSOSDF1TSFcnCache>();
                break;
            case 4:
                buildOneState<FilterFltptSOSDF2SFcnCache>();
                break;
            default:
                buildOneState<FilterFltptSOSDF2TSFcnCache>();
                break;
        }
    }

    // One step on a frame (channel after channel); its outputs.
    CxVec step(const CxVec& frameIn) { return stepRig(*this, frameIn); }
    CxVec run(const CxVec& x) { return runFrames(*this, x); }
};

// Symmetric (structure 3) or antisymmetric (4) FIR of row Row.
template <int Row>
struct SymRig {
    using InE = RowIn<Row>;
    using CoefE = RowCoef<Row>;
    using OutE = RowOut<Row>;
    using In = VELDSPFixpt::Fltpt<InE>;
    using Coef = VELDSPFixpt::Fltpt<CoefE>;
    using Out = VELDSPFixpt::Fltpt<OutE>;
    using Cache = FilterFltptFIRDFSymSFcnCache<In, Coef, Out>;

    std::int32_t frame = 1, channels = 1, taps = 1;
    std::vector<InE> in;
    std::vector<CoefE> h;
    // The states have the input's element type, unlike those of the sections, and there are taps -
    // 1 per channel: 5 taps and 2 channels give 8.
    std::vector<InE> states;
    std::vector<OutE> out;
    // Handed to the cache by address, so it belongs to the rig just as the buffers do.
    std::int32_t index = 0;
    std::unique_ptr<Cache> cache;

    SymRig(int structure, const CxVec& taps_, std::int32_t frame_, std::int32_t channels_)
        : frame(frame_),
          channels(channels_),
          taps(static_cast<std::int32_t>(taps_.size())),
          in(static_cast<std::size_t>(frame_ * channels_)),
          h(asVector<CoefE>(taps_)),
          states(static_cast<std::size_t>((taps - 1) * channels_)),
          out(in.size()) {
        using CI = diffeq::fltpt::ConstArrayOf<In>;
        using CC = diffeq::fltpt::ConstArrayOf<Coef>;
        const auto n = static_cast<std::int32_t>(in.size());
        // One class covers both symmetries, so the structure goes in as a run-time argument
        // instead of choosing a template.
        cache = std::make_unique<Cache>(new CI(in.data(), n), new CC(h.data(), taps),
                                        new In(states.data(), static_cast<std::int32_t>(states.size())),
                                        new Out(out.data(), n), frame, channels, taps, &index, structure);
    }

    CxVec step(const CxVec& frameIn) { return stepRig(*this, frameIn); }
    CxVec run(const CxVec& x) { return runFrames(*this, x); }
};

}  // namespace rigs
