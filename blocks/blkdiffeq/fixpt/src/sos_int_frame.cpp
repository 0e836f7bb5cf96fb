/*
 * Checks that a section filter's values suit plain int64 arithmetic, and moves their stored
 * integers between the value objects and flat arrays. readSosFormats must succeed first: it fills
 * the formats and sets the limits that the frame's sizes and the unchecked writes rely on. A
 * SosFrame is then sized once, and each frame goes through load, the filter loop and store.
 */
#include "sos_int_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "diffeq/param_indices.h"
#include "numformat/FxpModes.h"

namespace diffeq::sosint {

namespace {

using VELDSPFixpt::Fixpt;

bool roundsToFloor(int rounding) {
    switch (rounding) {
        case FXP_ROUND_ZERO:
        case FXP_ROUND_NEAREST:
        case FXP_ROUND_CEIL:
        case FXP_ROUND_NEAREST_ZERO:
        case FXP_ROUND_NEAREST_AWAY:
        case FXP_ROUND_CONVERGENT: return false;
        default: return true;  // floor, and any other code acts as floor
    }
}

bool realFixed(const Fixpt* v) {
    return v != nullptr && !v->isComplex() && v->getAttributes().getStorage() == VELDSPFixpt::FixptStorage::fixedPoint;
}

// Leaves *f untouched on failure. A null value fails here, which lets the later checks dereference
// the same pointer.
bool ownFormat(const Fixpt* v, intq::IntFormat* f) {
    if (!realFixed(v)) return false;
    const std::optional<intq::IntFormat> r = intq::intFormatOf(v->format());
    if (!r) return false;
    *f = *r;
    return true;
}

// The product takes its signedness from the value itself and its lengths from the attributes. The
// pointer is not tested, so ownFormat has to pass on it first.
bool productFormat(const Fixpt* v, intq::IntFormat* f) {
    const VELDSPFixpt::DSPDataAttributesHandle& h = v->getAttributes();
    const numformat::FixptFormat prod{h.isSigned(), static_cast<int>(h.getProdWordLength()), h.getProdFracLength()};
    const std::optional<intq::IntFormat> r = intq::intFormatOf(prod);
    if (!r) return false;
    *f = *r;
    return true;
}

// Floor rounding and the overflow mode of the first value asked.
class ModeCheck {
public:
    // Stateful: the first call records the overflow mode and later calls must agree with it. Every
    // mode other than wrap counts as saturation.
    bool operator()(const Fixpt* v) {
        const VELDSPFixpt::DSPDataAttributesHandle& h = v->getAttributes();
        const bool sat = h.getOverflowMode() != FXP_OVERFLOW_WRAP;
        if (!first_ && sat != saturate_) return false;
        first_ = false;
        saturate_ = sat;
        return roundsToFloor(h.getRoundingMode());
    }
    bool saturate() const { return saturate_; }

private:
    bool first_ = true;
    bool saturate_ = false;
};

// The value holds n elements it can write.
bool holds(const Fixpt* v, std::int64_t n) {
    return v->getCount() >= n && v->data() != nullptr;
}

// Reads n words from containers of type C, ignoring whatever the container holds above the word
// length. memcpy puts no alignment demand on p.
template <class C>
void loadRun(const unsigned char* p, int n, const numformat::FixptFormat& f, std::int64_t* out) {
    const int unused = 64 - f.wordLength;
    for (int k = 0; k < n; ++k) {
        C c;
        std::memcpy(&c, p + static_cast<std::size_t>(k) * sizeof(C), sizeof(C));
        // Moves the word's top bit to bit 63, so the shift back extends the sign or fills with
        // zeros. A 12-bit word 0x0FFF is shifted by 52 and returns as -1 when signed, 4095 when
        // unsigned.
        const std::uint64_t bits = static_cast<std::uint64_t>(c) << unused;
        out[k] = f.isSigned ? static_cast<std::int64_t>(bits) >> unused : static_cast<std::int64_t>(bits >> unused);
    }
}

// The cast keeps the low bits of each integer. A 12-bit -1 in a 16-bit container is stored as
// 0xFFFF, sign bits included, and loadRun drops the upper four again.
template <class C>
void storeRun(unsigned char* p, int n, const std::int64_t* in) {
    for (int k = 0; k < n; ++k) {
        const C c = static_cast<C>(in[k]);
        std::memcpy(p + static_cast<std::size_t>(k) * sizeof(C), &c, sizeof(C));
    }
}

}  // namespace

bool readSosFormats(const SosIntValues& v, SosFormats* f, bool* saturate) {
    const bool df1 = v.structure == kDF1 || v.structure == kDF1T;
    if (v.numSections < 0 || v.frameLength < 0 || v.numChannels < 0) return false;
    // These formats are needed by every structure; the ones that depend on the structure follow
    // below, so their pointers may be null where the form does not use them.
    if (!ownFormat(v.input, &f->in) || !ownFormat(v.output, &f->out) || !ownFormat(v.numCoeffs, &f->b) ||
        !ownFormat(v.denCoeffs, &f->a) || !ownFormat(v.scaleValues, &f->g) || !ownFormat(v.states0, &f->z) ||
        !ownFormat(v.sectionIn, &f->si) || !ownFormat(v.sectionOut, &f->so) || !ownFormat(v.numAccum, &f->na) ||
        !ownFormat(v.denAccum, &f->da)) {
        return false;
    }
    if (!productFormat(v.numCoeffs, &f->prodB) || !productFormat(v.denCoeffs, &f->prodA) ||
        !productFormat(v.scaleValues, &f->prodG)) {
        return false;
    }
    if (df1 && !ownFormat(v.states1, &f->p)) return false;
    if (v.structure == kDF1T && !ownFormat(v.multiplicand, &f->m)) return false;
    if (v.structure == kDF2 && !ownFormat(v.stateTemp, &f->t)) return false;
    ModeCheck modes;
    // The input is absent because it is only read, never rounded into. All the values asked here
    // have passed ownFormat, so none is null.
    for (const Fixpt* r : {v.output, v.numCoeffs, v.denCoeffs, v.scaleValues, v.states0, v.sectionIn, v.sectionOut,
                           v.numAccum, v.denAccum}) {
        if (!modes(r)) return false;
    }
    if (df1 && !modes(v.states1)) return false;
    if (v.structure == kDF1T && !modes(v.multiplicand)) return false;
    if (v.structure == kDF2 && !modes(v.stateTemp)) return false;
    *saturate = modes.saturate();
    // The elements written: the output and the states.
    const std::int64_t samples = static_cast<std::int64_t>(v.frameLength) * v.numChannels;
    // Two states per section and channel: 3 sections over 2 channels make 12.
    const std::int64_t states = std::int64_t{2} * v.numSections * v.numChannels;
    // The frame passes its array sizes on as int, so each must fit. Three numerator coefficients
    // per section make the largest coefficient array.
    if (samples > INT32_MAX || states > INT32_MAX || std::int64_t{3} * v.numSections > INT32_MAX) return false;
    // Only written values need their full count, since loadStored pads short ones with zeros while
    // storeStored writes all n. An empty frame needs no buffer.
    if (samples > 0 && !holds(v.output, samples)) return false;
    if (states > 0 && (!holds(v.states0, states) || (df1 && !holds(v.states1, states)))) return false;
    return true;
}

// Elements beyond the value's count read as 0, as the value reads them.
void loadStored(const Fixpt& value, int n, std::int64_t* out) {
    // The clamp also turns a negative count into 0, so the fill at the end then covers the whole
    // array.
    const int have = std::clamp(value.getCount(), 0, n);
    const auto* p = static_cast<const unsigned char*>(value.data());
    const numformat::FixptFormat& f = value.format();
    switch (numformat::containerBytes(f.wordLength)) {
        case 1: loadRun<std::uint8_t>(p, have, f, out); break;
        case 2: loadRun<std::uint16_t>(p, have, f, out); break;
        case 4: loadRun<std::uint32_t>(p, have, f, out); break;
        default: loadRun<std::uint64_t>(p, have, f, out);
    }
    std::fill(out + have, out + n, 0);
}

// Writes n elements without looking at the value's count; readSosFormats has to have refused an
// output or state value that is too short.
void storeStored(Fixpt& value, int n, const std::int64_t* in) {
    auto* p = static_cast<unsigned char*>(const_cast<void*>(value.data()));
    switch (numformat::containerBytes(value.format().wordLength)) {
        case 1: storeRun<std::uint8_t>(p, n, in); break;
        case 2: storeRun<std::uint16_t>(p, n, in); break;
        case 4: storeRun<std::uint32_t>(p, n, in); break;
        default: storeRun<std::uint64_t>(p, n, in);
    }
}

// y and s1 take their sizes from x and s0, so those must stay declared earlier in the struct. With
// 2 sections, 1 channel and 10 samples, x and y hold 10, s0 holds 4, b 6, a 4 and g 3.
SosFrame::SosFrame(const SosIntValues& v)
    : numSections(v.numSections),
      frameLength(v.frameLength),
      numChannels(v.numChannels),
      x(static_cast<std::size_t>(v.frameLength) * static_cast<std::size_t>(v.numChannels)),
      y(x.size()),
      s0(2 * static_cast<std::size_t>(v.numSections) * static_cast<std::size_t>(v.numChannels)),
      s1(v.states1 != nullptr ? s0.size() : 0),
      b(3 * static_cast<std::size_t>(v.numSections)),
      a(2 * static_cast<std::size_t>(v.numSections)),
      g(static_cast<std::size_t>(v.numSections) + 1) {}

// Coefficients are read again on every call, so a view pointed at new data takes effect with the
// next frame.
void SosFrame::load(const SosIntValues& v) {
    loadStored(*v.input, static_cast<int>(x.size()), x.data());
    loadStored(*v.numCoeffs, static_cast<int>(b.size()), b.data());
    loadStored(*v.denCoeffs, static_cast<int>(a.size()), a.data());
    loadStored(*v.scaleValues, static_cast<int>(g.size()), g.data());
    loadStored(*v.states0, static_cast<int>(s0.size()), s0.data());
    // s1 is empty when there is no second state value, and the test keeps the null pointer from
    // being dereferenced.
    if (!s1.empty()) loadStored(*v.states1, static_cast<int>(s1.size()), s1.data());
}

// Writes back only what the filter changes for later use; coefficients and input stay as they
// were.
void SosFrame::store(const SosIntValues& v) {
    storeStored(*v.output, static_cast<int>(y.size()), y.data());
    storeStored(*v.states0, static_cast<int>(s0.size()), s0.data());
    if (!s1.empty()) storeStored(*v.states1, static_cast<int>(s1.size()), s1.data());
}

}  // namespace diffeq::sosint
