/*
 * Combines received blocks in complex double or single arithmetic and builds the cache that does
 * so. The create functions wrap the port signals, take the frame sizes from the compiled
 * dimensions and store the cache as the block's user data. From then on the base class selects a
 * kernel, and each kernel goes through combineFrame, which walks the code blocks and passes a
 * FloatCombiner to the matching ostbc_sums routine. The energy element is scratch shared by the
 * blocks of a frame.
 */
#include "runtime/FltptOstbcCombSFcnCache.h"

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_params.h"
#include "ports/combiner_ports.h"
#include "runtime/combining_sums.h"
#include "runtime/float_combiner.h"

using VELDSPFixpt::Fltpt;

namespace {

// Maps the wrapper's element type to the complex struct that FloatCombiner is instantiated with; a
// value type other than complex double selects creal32_T.
template <class F>
using SampleOf = std::conditional_t<std::is_same_v<typename F::value_type, std::complex<double>>, creal_T, creal32_T>;

}  // namespace

template <class F, class E>
FltptOstbcCombSFcnCache<F, E>::FltptOstbcCombSFcnCache(SysObjAdaptorSFun* block_, F* received_, F* channel_,
                                                       F* output_, E* energy_, std::uint8_t numTx_,
                                                       std::uint8_t numRx_, std::uint8_t slotsPerBlock_,
                                                       double rate_, bool inputVarSize_, std::int32_t inDim0_,
                                                       std::int32_t inDim1_, std::int32_t inDim01Len_,
                                                       std::int32_t inDim012Len_)
    : OstbcCombBaseClass(block_, numTx_, numRx_, slotsPerBlock_, rate_, inputVarSize_, inDim0_, inDim1_,
                         inDim01Len_, inDim012Len_),
      received(received_),
      channel(channel_),
      output(output_),
      energy(energy_) {}

// Deletes the four wrapper objects taken over by the constructor, three of which are views of port
// signals.
template <class F, class E>
FltptOstbcCombSFcnCache<F, E>::~FltptOstbcCombSFcnCache() {
    delete received;
    delete channel;
    delete output;
    delete energy;
}

// Builds a new combiner from the raw data pointers on each call, while the frame sizes come from
// the members and may have changed since the last call. K must match the routine in code, since it
// tells forEachCombBlock how many symbols each block yields.
template <class F, class E>
template <class Code>
void FltptOstbcCombSFcnCache<F, E>::combineFrame(int K, Code code) {
    FloatCombiner<SampleOf<F>> w(received->data(), channel->data(), output->data(), energy->data());
    const int rx = numRx;
    forEachCombBlock(inDim0, inDim1, inDim01Len, inDim012Len, K, slotsPerBlock,
                     [&](const CombPlace& place) { code(w, place, rx); });
}

template <class F, class E>
void FltptOstbcCombSFcnCache<F, E>::combine2Tx() {
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::twoAntennas(w, p, r); });
}
template <class F, class E>
void FltptOstbcCombSFcnCache<F, E>::combine3TxRate3of4() {
    // Three symbols over four slots; the half-rate kernels pass 2 for the same block length.
    combineFrame(3, [](auto& w, const CombPlace& p, int r) { ostbc_sums::threeAntennasRate3of4(w, p, r); });
}
template <class F, class E>
void FltptOstbcCombSFcnCache<F, E>::combine3TxRate1of2() {
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::threeAntennasRate1of2(w, p, r); });
}
template <class F, class E>
void FltptOstbcCombSFcnCache<F, E>::combine4TxRate3of4() {
    combineFrame(3, [](auto& w, const CombPlace& p, int r) { ostbc_sums::fourAntennasRate3of4(w, p, r); });
}
template <class F, class E>
void FltptOstbcCombSFcnCache<F, E>::combine4TxRate1of2() {
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::fourAntennasRate1of2(w, p, r); });
}

// The header declares these two instantiations extern, and the member definitions are visible only
// here, so other translation units link against this code. A further element type would need its
// own line in both places.
template class FltptOstbcCombSFcnCache<Fltpt<std::complex<double>>, Fltpt<std::complex<double>>>;
template class FltptOstbcCombSFcnCache<Fltpt<std::complex<float>>, Fltpt<std::complex<float>>>;

namespace {

// Element fixes both the port sample type and the cache type, so it must match the data type of
// the block's ports: the signal pointers are cast to it without a check.
template <class Element>
void createFloatCache(SysObjAdaptorSFun* block) {
    using V = Fltpt<Element>;
    // The const_cast is needed because the wrapper takes a pointer to non-const elements, while
    // the input signal is cast from const.
    auto* received = new V(static_cast<Element*>(const_cast<void*>(sysobj::bsGetInputPortSignal(block, 0))),
                           sysobj::bsGetInputPortWidth(block, 0));
    auto* channel = new V(static_cast<Element*>(const_cast<void*>(sysobj::bsGetInputPortSignal(block, 1))),
                          sysobj::bsGetInputPortWidth(block, 1));
    auto* output =
        new V(static_cast<Element*>(sysobj::bsGetOutputPortSignal(block, 0)), sysobj::bsGetOutputPortWidth(block, 0));
    // Unlike the port views, this is built from a count and a start value: one element, initially
    // zero.
    auto* energy = new V(1, Element{});
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const std::uint8_t numRx = getNumReceiveAntennas(block);
    const double rate = getCodeRate(block);
    const CombinerFrameShape shape = getCombinerFrameShape(block);
    // Elements of one antenna's frame; times numTx it is the channel size per receive antenna. A
    // [8, 1] signal with numTx 3 gives 1 * 8 = 8 and 24.
    const std::int32_t len01 = shape.rows * shape.slots;
    sysobj::bsSetUserData(block, new FltptOstbcCombSFcnCache<V, V>(
                                     block, received, channel, output, energy, numTx, numRx,
                                     static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
                                     isInputPortVarSize(block, 0), shape.rows, shape.slots, len01, len01 * numTx));
}

}  // namespace

void createOstbcCombCacheDouble(SysObjAdaptorSFun* block) {
    createFloatCache<std::complex<double>>(block);
}

void createOstbcCombCacheSingle(SysObjAdaptorSFun* block) {
    createFloatCache<std::complex<float>>(block);
}
