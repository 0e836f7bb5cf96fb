/*
 * Decides which BPSK, QPSK or 8-PSK symbol each fixed-point sample stands for and writes it,
 * mapped, as an integer or as bits. A constructor turns its run-time options into one instance of
 * stepOver, and outputs() then runs that loop without looking at the options again. Inside the
 * loop a decision function returns the symbol index, symbolValue maps it and the result goes to
 * outputSignal. Decisions that rotate leave their result in Fixpt members reused for every sample,
 * so the rotation must come before the read and one object cannot run two steps at once.
 * Destructors merge logs before they delete the values.
 */
#include "fixpt/fixpt_classes.h"

#include <type_traits>

#include "fixpt/fixpt_decisions.h"
#include "foundation/minmax_log_merge.h"

using namespace psk_fixpt;

namespace {

// One step: for each symbol the decision, the mapped value, the writer.
template <class Cls, int (*Decide)(Cls*, int), Mapping Map, Form F, int NBits>
void stepOver(Cls* c) {
    // Reads numSymbols at run time, so a width set through setWidth applies from the next step; a
    // width of 0 writes nothing.
    for (int i = 0; i < c->numSymbols; ++i) {
        const int k = Decide(c, i);
        const auto v = static_cast<std::uint32_t>(symbolValue<Map>(k, c->mappingTable));
        // This has to be a compile-time branch: the BPSK class has no writeSymbolBits, so the bit
        // form must not be instantiated for it.
        if constexpr (F == Form::bits) {
            // The index is widened before the multiplication, so the offset is not limited to int.
            // Symbol 2 with NBits = 3 starts at element 6.
            c->writeSymbolBits(c->outputSignal + static_cast<std::ptrdiff_t>(i) * NBits, v);
        } else {
            c->outputSignal[i] = lowBits<std::remove_pointer_t<decltype(c->outputSignal)>>(static_cast<std::int32_t>(v));
        }
    }
}

// The six writers of one decision: by output form (1 bits) and mapping kind
// (1 binary, 2 Gray, other user).
template <class Cls, int (*Decide)(Cls*, int), int NBits>
typename Cls::StepFcn stepFor(int outputForm, int mappingKind) {
    // Turns the two run-time options into a function pointer once, which keeps them out of the
    // per-sample loop.
    const bool bits = outputForm == 1;
    if (mappingKind == 1) {
        return bits ? &stepOver<Cls, Decide, Mapping::binary, Form::bits, NBits>
                    : &stepOver<Cls, Decide, Mapping::binary, Form::integers, NBits>;
    }
    if (mappingKind == 2) {
        return bits ? &stepOver<Cls, Decide, Mapping::gray, Form::bits, NBits>
                    : &stepOver<Cls, Decide, Mapping::gray, Form::integers, NBits>;
    }
    return bits ? &stepOver<Cls, Decide, Mapping::user, Form::bits, NBits>
                : &stepOver<Cls, Decide, Mapping::user, Form::integers, NBits>;
}

// A value must not be listed twice, since it would then be deleted twice; the constructors
// therefore need a separate Fixpt for each role.
void deleteValues(std::initializer_list<Fixpt*> values) {
    for (Fixpt* v : values) delete v;  // null skipped
}

// One map serves the whole call, so logs of different values can be matched with each other. Null
// entries are skipped.
void mergeLogs(std::initializer_list<Fixpt*> values) {
    MinMaxLogMap map;
    for (Fixpt* v : values) {
        if (v != nullptr) mergeMinMaxOverflowLogs(v, map, true);
    }
}

// ---- BPSK: symbol 0 when the sample turned back by phi has a positive real
// part, 1 when it is negative; on the boundary line 1, at the origin 0.

int halfPlane(const FixptValue& along, const FixptValue& across, bool positiveIs0) {
    // The first argument is the coordinate along the phase direction and the second the one at
    // right angles to it. With positiveIs0 false the direction is reversed: at phase pi a real
    // part of -3 gives 0. This avoids negating a fixed-point value.
    if (along.isPositive()) return positiveIs0 ? 0 : 1;
    if (!along.isZero()) return positiveIs0 ? 1 : 0;
    return across.isZero() ? 0 : 1;
}

template <class T>
int decideHalfPlane0(BPSKDemodHardDecFixPtClass<T>* c, int i) {
    const FixptValue x = (*c->inputSignal)[i].value();
    return halfPlane(x.real(), x.imag(), true);
}
template <class T>
int decideHalfPlanePi2(BPSKDemodHardDecFixPtClass<T>* c, int i) {
    // Turning back by pi/2 makes the imaginary part the new real part, so the parts are passed in
    // swapped order. The sign of the other part does not matter, as it is only tested for zero.
    const FixptValue x = (*c->inputSignal)[i].value();
    return halfPlane(x.imag(), x.real(), true);
}
template <class T>
int decideHalfPlanePi(BPSKDemodHardDecFixPtClass<T>* c, int i) {
    const FixptValue x = (*c->inputSignal)[i].value();
    return halfPlane(x.real(), x.imag(), false);
}
template <class T>
int decideHalfPlane3Pi2(BPSKDemodHardDecFixPtClass<T>* c, int i) {
    // The derotated real part is minus the imaginary part here, so a negative imaginary part means
    // symbol 0. The sign is tested directly instead of negating.
    const FixptValue x = (*c->inputSignal)[i].value();
    const FixptValue im = x.imag();
    if (im.isNegative()) return 0;
    if (!im.isZero()) return 1;
    return x.real().isZero() ? 0 : 1;
}
template <class T>
int decideHalfPlaneDerotated(BPSKDemodHardDecFixPtClass<T>* c, int i) {
    // Must run first: it fills element 0 of the two derotated values read on the next line,
    // replacing the previous sample's result.
    c->derotateSample(i);
    return halfPlane((*c->derotatedRe)[0].value(), (*c->derotatedIm)[0].value(), true);
}

// ---- QPSK: quadrant q (I..IV as 0..3) of the sample gives (q - t) mod 4 at
// phase offset (2t + 1) pi / 4; otherwise the quadrant of the derotated
// sample.

template <class T, int t>
int decideQuadrants(QPSKDemodHardDecFixPtClass<T>* c, int i) {
    // No rotation is needed, because at these offsets each quadrant holds one symbol. With t = 2
    // the labels are 2, 3, 0, 1, so quadrant III, where 5pi/4 points, gives 0.
    const FixptValue x = (*c->inputSignal)[i].value();
    const int im = elemSign(x.imag());
    const int re = elemSign(x.real());
    return qpskQuadrantIndex(re, im, (4 - t) % 4, (5 - t) % 4, (6 - t) % 4, (7 - t) % 4);
}
template <class T>
int decideQuadrantsDerotated(QPSKDemodHardDecFixPtClass<T>* c, int i) {
    // After the rotation symbol 0 lies on the positive real axis, and the labels run 0 to 3 from
    // quadrant I.
    c->derotateSample(i);
    const int im = elemSign((*c->derotatedIm)[0].value());
    const int re = elemSign((*c->derotatedRe)[0].value());
    return qpskQuadrantIndex(re, im, 0, 1, 2, 3);
}

// ---- 8-PSK: the frame-1 quadrant and one frame-2 sign.

template <class T>
int sectorOfFrames(M8PSKDemodHardDecFixPtClass<T>* c) {
    // Reads element 0 of both frames, so both must have been filled for the same sample before the
    // call.
    return m8pskSectorIndex((*c->frame1Re)[0].value(), (*c->frame1Im)[0].value(), (*c->frame2Re)[0].value(),
                            (*c->frame2Im)[0].value());
}
template <class T>
int decideSectorsPi8(M8PSKDemodHardDecFixPtClass<T>* c, int i) {
    // At pi/8 the sample itself is frame 1 and only frame 2 needs a rotation.
    const FixptValue x = (*c->inputSignal)[i].value();
    (*c->frame1Re)[0] = x.real();
    (*c->frame1Im)[0] = x.imag();
    c->derotateToFrame2(i);
    return sectorOfFrames(c);
}
template <class T>
int decideSectors3Pi8(M8PSKDemodHardDecFixPtClass<T>* c, int i) {
    // Mirror case at 3pi/8: the sample is frame 2 and frame 1 is computed.
    const FixptValue x = (*c->inputSignal)[i].value();
    (*c->frame2Re)[0] = x.real();
    (*c->frame2Im)[0] = x.imag();
    c->derotateToFrame1(i);
    return sectorOfFrames(c);
}
template <class T>
int decideSectorsDerotated(M8PSKDemodHardDecFixPtClass<T>* c, int i) {
    // Both rotations use the same productTemp as scratch, so they have to run one after the other.
    c->derotateToFrame1(i);
    c->derotateToFrame2(i);
    return sectorOfFrames(c);
}

}  // namespace

// ---- BPSK

template <class T>
BPSKDemodHardDecFixPtClass<T>::BPSKDemodHardDecFixPtClass(Fixpt* inputSignal, int numSymbols, bool isDerotating,
                                                          int phaseCase, Fixpt* sinPhase, Fixpt* cosPhase,
                                                          Fixpt* productTemp, Fixpt* derotatedRe, Fixpt* derotatedIm,
                                                          const std::int32_t* mappingTable, void* outputSignal,
                                                          bool isUserMapping, SysObjAdaptorSFun* block)
    : MPSKDemodBaseClass(pskRunnerFor(block), block), inputSignal(inputSignal), numSymbols(numSymbols),
      isDerotating(isDerotating), sinPhase(sinPhase), cosPhase(cosPhase), productTemp(productTemp),
      derotatedRe(derotatedRe), derotatedIm(derotatedIm), mappingTable(mappingTable),
      outputSignal(static_cast<T*>(outputSignal)) {
    using Self = BPSKDemodHardDecFixPtClass<T>;
    using Decide = int (*)(Self*, int);
    // The order matches phaseCase, with the rotating decision last. The table is constexpr so that
    // its entries can serve as template arguments below.
    static constexpr Decide decisions[5] = {&decideHalfPlane0<T>, &decideHalfPlanePi2<T>, &decideHalfPlanePi<T>,
                                            &decideHalfPlane3Pi2<T>, &decideHalfPlaneDerotated<T>};
    static constexpr StepFcn binary[5] = {
        &stepOver<Self, decisions[0], Mapping::binary, Form::integers, 1>,
        &stepOver<Self, decisions[1], Mapping::binary, Form::integers, 1>,
        &stepOver<Self, decisions[2], Mapping::binary, Form::integers, 1>,
        &stepOver<Self, decisions[3], Mapping::binary, Form::integers, 1>,
        &stepOver<Self, decisions[4], Mapping::binary, Form::integers, 1>};
    static constexpr StepFcn user[5] = {
        &stepOver<Self, decisions[0], Mapping::user, Form::integers, 1>,
        &stepOver<Self, decisions[1], Mapping::user, Form::integers, 1>,
        &stepOver<Self, decisions[2], Mapping::user, Form::integers, 1>,
        &stepOver<Self, decisions[3], Mapping::user, Form::integers, 1>,
        &stepOver<Self, decisions[4], Mapping::user, Form::integers, 1>};
    // A phaseCase outside 0 to 3, negative ones included, falls to row 4, which dereferences the
    // phase and derotation values; these must then not be null.
    const int row = phaseCase >= 0 && phaseCase < 4 ? phaseCase : 4;
    stepFcn = isUserMapping ? user[row] : binary[row];
}

template <class T>
BPSKDemodHardDecFixPtClass<T>::~BPSKDemodHardDecFixPtClass() {
    // The logs have to be merged while the values still exist, so this comes before the deletion.
    if (isDerotating) mergeLogs({derotatedRe, derotatedIm});
    // The object owns these six values. The mapping table and the output buffer are only borrowed
    // and stay with the caller.
    deleteValues({inputSignal, cosPhase, sinPhase, productTemp, derotatedRe, derotatedIm});
}

template <class T>
void BPSKDemodHardDecFixPtClass<T>::derotateSample(int i) {
    derotate(*inputSignal, i, *cosPhase, *sinPhase, *productTemp, *derotatedRe, *derotatedIm);
}

// ---- QPSK

template <class T>
QPSKDemodHardDecFixPtClass<T>::QPSKDemodHardDecFixPtClass(Fixpt* inputSignal, int numSymbols, Fixpt* sinPhase,
                                                          Fixpt* cosPhase, Fixpt* productTemp, Fixpt* derotatedRe,
                                                          Fixpt* derotatedIm, const std::int32_t* mappingTable,
                                                          void* outputSignal, int phaseCase, int mappingKind,
                                                          int outputForm, SysObjAdaptorSFun* block)
    : MPSKDemodBaseClass(pskRunnerFor(block), block), inputSignal(inputSignal), numSymbols(numSymbols),
      sinPhase(sinPhase), cosPhase(cosPhase), productTemp(productTemp), derotatedRe(derotatedRe),
      derotatedIm(derotatedIm), mappingTable(mappingTable), outputSignal(static_cast<T*>(outputSignal)),
      isDerotating(phaseCase == 4) {
    using Self = QPSKDemodHardDecFixPtClass<T>;
    // t is a template argument, so each offset gets its own compiled loop with constant labels.
    switch (phaseCase) {
        case 0: stepFcn = stepFor<Self, &decideQuadrants<T, 0>, 2>(outputForm, mappingKind); break;
        case 1: stepFcn = stepFor<Self, &decideQuadrants<T, 1>, 2>(outputForm, mappingKind); break;
        case 2: stepFcn = stepFor<Self, &decideQuadrants<T, 2>, 2>(outputForm, mappingKind); break;
        case 3: stepFcn = stepFor<Self, &decideQuadrants<T, 3>, 2>(outputForm, mappingKind); break;
        default: stepFcn = stepFor<Self, &decideQuadrantsDerotated<T>, 2>(outputForm, mappingKind); break;
    }
}

template <class T>
QPSKDemodHardDecFixPtClass<T>::~QPSKDemodHardDecFixPtClass() {
    // The flag is set only for a phaseCase of exactly 4; with the direct quadrant decisions
    // nothing is written to the derotated pair, so there is nothing to merge.
    if (isDerotating) mergeLogs({derotatedRe, derotatedIm});
    deleteValues({inputSignal, cosPhase, sinPhase, productTemp, derotatedRe, derotatedIm});
}

template <class T>
void QPSKDemodHardDecFixPtClass<T>::derotateSample(int i) {
    derotate(*inputSignal, i, *cosPhase, *sinPhase, *productTemp, *derotatedRe, *derotatedIm);
}

template <class T>
void QPSKDemodHardDecFixPtClass<T>::writeSymbolBits(T* out, unsigned v) const {
    // Most significant bit first: v = 2 gives 1, 0. Bits above the lowest two are dropped, so a
    // user-mapped 5 is written as 0, 1.
    out[0] = static_cast<T>((v >> 1) & 1u);
    out[1] = static_cast<T>(v & 1u);
}

// ---- 8-PSK

template <class T>
M8PSKDemodHardDecFixPtClass<T>::M8PSKDemodHardDecFixPtClass(int k, Fixpt* inputSignal, int numSymbols,
                                                            Fixpt* sinPhase1, Fixpt* cosPhase1, Fixpt* productTemp,
                                                            Fixpt* frame1Re, Fixpt* frame1Im, Fixpt* sinPhase2,
                                                            Fixpt* cosPhase2, Fixpt* frame2Re, Fixpt* frame2Im,
                                                            const std::int32_t* mappingTable, void* outputSignal,
                                                            int mappingKind, int outputForm, SysObjAdaptorSFun* block)
    : MPSKDemodBaseClass(pskRunnerFor(block), block), inputSignal(inputSignal), numSymbols(numSymbols),
      sinPhase1(sinPhase1), cosPhase1(cosPhase1), productTemp(productTemp), frame1Re(frame1Re), frame1Im(frame1Im),
      sinPhase2(sinPhase2), cosPhase2(cosPhase2), frame2Re(frame2Re), frame2Im(frame2Im), mappingTable(mappingTable),
      outputSignal(static_cast<T*>(outputSignal)), bitsPerSymbolOut(3) {
    using Self = M8PSKDemodHardDecFixPtClass<T>;
    // The k values 1 and 3 save one rotation per sample; any other k needs both sets of phase
    // terms.
    if (k == 1) stepFcn = stepFor<Self, &decideSectorsPi8<T>, 3>(outputForm, mappingKind);
    else if (k == 3) stepFcn = stepFor<Self, &decideSectors3Pi8<T>, 3>(outputForm, mappingKind);
    else stepFcn = stepFor<Self, &decideSectorsDerotated<T>, 3>(outputForm, mappingKind);
}

template <class T>
M8PSKDemodHardDecFixPtClass<T>::~M8PSKDemodHardDecFixPtClass() {
    // Not tied to a flag as in the other two classes, because every decision here writes both
    // frames, by copy or by rotation.
    mergeLogs({frame1Re, frame1Im, frame2Re, frame2Im});
    deleteValues({inputSignal, cosPhase1, sinPhase1, productTemp, frame1Re, frame1Im, sinPhase2, cosPhase2, frame2Re,
                  frame2Im});
}

template <class T>
void M8PSKDemodHardDecFixPtClass<T>::derotateToFrame1(int i) {
    derotate(*inputSignal, i, *cosPhase1, *sinPhase1, *productTemp, *frame1Re, *frame1Im);
}

template <class T>
void M8PSKDemodHardDecFixPtClass<T>::derotateToFrame2(int i) {
    derotate(*inputSignal, i, *cosPhase2, *sinPhase2, *productTemp, *frame2Re, *frame2Im);
}

template <class T>
void M8PSKDemodHardDecFixPtClass<T>::writeSymbolBits(T* out, unsigned v) const {
    // Most significant bit first, as in the generated code: v = 6 gives 1, 1, 0.
    out[0] = static_cast<T>((v >> 2) & 1u);
    out[1] = static_cast<T>((v >> 1) & 1u);
    out[2] = static_cast<T>(v & 1u);
}

// The member definitions are only in this file, so each output type must be instantiated here. The
// container list is shared with the extern declarations in the header, and a type added there
// reaches both.
#define PSK_FIXPT_INSTANTIATE(T)                       \
    template class BPSKDemodHardDecFixPtClass<T>;     \
    template class QPSKDemodHardDecFixPtClass<T>;     \
    template class M8PSKDemodHardDecFixPtClass<T>;
PSK_FIXPT_CONTAINERS(PSK_FIXPT_INSTANTIATE)
