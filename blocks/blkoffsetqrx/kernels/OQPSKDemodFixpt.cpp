// The fixed-point cache: loading a sample, closing a symbol (accumulate,
// derotate, decide), the shift, the frame and rate steps, and the merge of
// the logs when destroyed.
#include "kernels/OQPSKDemodFixpt.h"

#include <utility>

#include "foundation/minmax_log_merge.h"

using VELDSPFixpt::Fixpt;

// Runs the demodulator on fixed-point objects whose held samples are views of the host's work
// vectors, so the state outlives each call. A frame call closes one symbol and shifts one sample
// for each input pair, while the multirate steps spread the same two actions over successive input
// hits and keep the bits for the output hit. Each input sample has to be loaded before it is used
// to close a symbol or to shift.
template <class OutT>
OQPSKDemodFixpt<OutT>::OQPSKDemodFixpt(OqpskFixptValues&& values, const OqpskDemodBindings& run)
    : v(std::move(values)),
      outputPtr(static_cast<OutT*>(run.output)),
      isBitOutputFlag(run.bitOutput),
      phaseCase(run.phaseCase),
      inputWidth(run.inputWidth),
      inpSampCountPtr(run.inpSampCount),
      idxMSBPtr(run.idxMSB),
      idxLSBPtr(run.idxLSB) {}

template <class OutT>
OQPSKDemodFixpt<OutT>::~OQPSKDemodFixpt() {
    MinMaxLogMap map;
    for (const OwnedFixpt* value : {&v.sumScratch, &v.inPhaseSum, &v.quadratureSum, &v.productScratch,
                                    &v.derotatedInPhase, &v.derotatedQuadrature}) {
        mergeMinMaxOverflowLogs(value->get(), map, true);  // null outside phase case 4
    }
    // The owned scalars in their order, then the views.
    for (OwnedFixpt* value : {&v.sampleRe, &v.sampleIm, &v.sumScratch, &v.inPhaseSum, &v.quadratureSum,
                              &v.productScratch, &v.derotatedInPhase, &v.derotatedQuadrature, &v.inputView,
                              &v.reUMeanView, &v.imUMeanView, &v.lookupView, &v.cosNegView, &v.sinNegView}) {
        value->reset();
    }
}

template <class OutT>
void OQPSKDemodFixpt<OutT>::outputs() {
    oqpsk::withPhaseCase(phaseCase, [this]<int P>() { isBitOutputFlag ? frame<true, P>() : frame<false, P>(); });
}

template <class OutT>
void OQPSKDemodFixpt<OutT>::inputRateStep() {
    // Loaded before the flag is tested because both branches consume the sample. From a flag of
    // true, successive hits decide, shift, decide.
    load(0);
    *inpSampCountPtr = !*inpSampCountPtr;
    if (*inpSampCountPtr) {
        shift();
        return;
    }
    oqpsk::Bits bits{};
    oqpsk::withPhaseCase(phaseCase, [this, &bits]<int P>() { bits = symbol<P>(); });
    *idxMSBPtr = static_cast<std::int8_t>(bits.msb);
    *idxLSBPtr = static_cast<std::int8_t>(bits.lsb);
}

template <class OutT>
void OQPSKDemodFixpt<OutT>::outputRateStep() {
    oqpsk::writeHeldSymbol(outputPtr, isBitOutputFlag, *idxMSBPtr, *idxLSBPtr);
}

template <class OutT>
void OQPSKDemodFixpt<OutT>::load(std::int32_t n) {
    const Fixpt& x = (*v.inputView)[n];
    *v.sampleRe = x.real();
    *v.sampleIm = x.imag();
}

template <class OutT>
template <int PhaseCase>
oqpsk::Bits OQPSKDemodFixpt<OutT>::symbol() {
    Fixpt& sum = *v.sumScratch;
    Fixpt& i = *v.inPhaseSum;
    Fixpt& q = *v.quadratureSum;
    sum = *v.reUMeanView;
    sum += *v.lookupView;
    i = sum;
    sum = *v.imUMeanView;
    sum += *v.sampleIm;
    q = sum;
    *v.lookupView = *v.sampleRe;
    if constexpr (PhaseCase < 4) {
        return oqpsk::bitsFromSigns<PhaseCase>({i.isNegative(), i.isPositive(), q.isNegative(), q.isPositive()});
    } else {
        // (I' + jQ') = (I + jQ)(c + js), each product quantised first.
        const Fixpt& c = *v.cosNegView;
        const Fixpt& s = *v.sinNegView;
        Fixpt& product = *v.productScratch;
        Fixpt& re = *v.derotatedInPhase;
        Fixpt& im = *v.derotatedQuadrature;
        product = i * c;
        re = product;
        product = q * s;
        re -= product;
        product = i * s;
        im = product;
        product = q * c;
        im += product;
        return {re.isNegative(), im.isNegative()};
    }
}

template <class OutT>
void OQPSKDemodFixpt<OutT>::shift() {
    *v.reUMeanView = *v.lookupView;
    *v.imUMeanView = *v.sampleIm;
    *v.lookupView = *v.sampleRe;
}

template <class OutT>
template <bool BitOutput, int PhaseCase>
void OQPSKDemodFixpt<OutT>::frame() {
    // Only whole pairs are taken: width 4 gives n = 0 and 2, and a width of 5 would leave the last
    // sample unread.
    for (std::int32_t n = 0; n + 1 < inputWidth; n += 2) {
        load(n);
        const oqpsk::Bits bits = symbol<PhaseCase>();
        // Must follow the decision, which still needs sample n and has by now saved its real part
        // in "lookup" for the shift to move on.
        load(n + 1);
        shift();
        oqpsk::writeFrameSymbol<BitOutput>(outputPtr, n, bits);
    }
}

// The header declares these same instantiations extern, so one list serves both; an output type
// added to the factory's switch has to be in it.
#define OQPSK_FIXPT_INSTANTIATE(T) template class OQPSKDemodFixpt<T>;
OQPSK_FIXPT_OUTPUTS(OQPSK_FIXPT_INSTANTIATE)
#undef OQPSK_FIXPT_INSTANTIATE
