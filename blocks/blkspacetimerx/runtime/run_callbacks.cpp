// mdlStart of the OSTBC combiner (mdlOutputs and mdlTerminate are
// the shared cache callbacks, corvan::ostbc_cache_outputs and
// corvan::filter_cache_terminate).
#include <cstdint>
#include <memory>

#include "callbackbridge/bs.h"
#include "filter/logging.h"
#include "foundation/callback_export.h"
#include "foundation/data_attributes.h"
#include "foundation/owned_fixpt.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "params/combiner_params.h"
#include "params/word_lengths.h"
#include "ports/combiner_ports.h"
#include "runtime/FixptOstbcCombSFcnCache.h"
#include "runtime/FltptOstbcCombSFcnCache.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/predicates.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;
using VELDSPFixpt::FixptStorage;

namespace {

using Factory = void (*)(SysObjAdaptorSFun*);
// Indexed by the data type id that mdlStart reduces to 0 or 1, so the double factory has to stay
// first.
constexpr Factory kFloatFactories[2] = {&createOstbcCombCacheDouble, &createOstbcCombCacheSingle};

// The arithmetic values of a floating input compute in its own type.
FixptStorage storageOfInput0(SysObjAdaptorSFun* block) {
    // Ids 0 and 1 are Simulink's built-in double and single; every other id, built-in integers
    // included, gets fixed-point storage.
    switch (bsGetInputPortDataType(block, 0)) {
        case 0: return FixptStorage::doubleFloat;
        case 1: return FixptStorage::singleFloat;
        default: return FixptStorage::fixedPoint;
    }
}

// A value with the given own, product and accumulator pairs.
DSPDataAttributesHandle arithmetic(SysObjAdaptorSFun* block, const LengthPair& own, const LengthPair& prod,
                                   const LengthPair& accum, const char* label, const char* prodLabel,
                                   const char* accumLabel) {
    // Overflow and rounding come from the dialog for each value built here, so the scratch values
    // and the port values follow one setting.
    return DSPDataAttributesHandle(own.wl, own.fl, prod.wl, prod.fl, accum.wl, accum.fl, block,
                                   getCombinerOverflowMode(block), getCombinerRoundingMode(block), true, true, label,
                                   prodLabel, accumLabel, VELSimCommon::DT_OVERRIDE_OFF, storageOfInput0(block));
}

int asInt(std::uint32_t wl) {
    return static_cast<int>(wl);
}

// Derives the word lengths, describes eight values with them, creates the values and hands them to
// a cache kept in the block's user data. Each error return comes before the user data is set.
void startFixptCombiner(SysObjAdaptorSFun* block) {
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const std::uint8_t numRx = getNumReceiveAntennas(block);
    const double rate = getCodeRate(block);
    const int K = getSymbolsPerBlock(numTx, rate);
    CombinerFixptLengths L;
    // Lengths are derived only when port 0 is fixed point. A floating input that did not take the
    // fast path skips this, and storageOfInput0 then gives its scratch values floating storage.
    if (VELSimCommon::isInputPortFixpt(block, 0)) {
        computeCombinerFixptLengths(block, L);
        // A failure in the length computation shows up as a pending error on the block, so it is
        // tested before anything is created from L.
        if (ostbc::errorPending(block)) return;
    }
    const fxpModeOverflow_tag overflow = getCombinerOverflowMode(block);
    const fxpModeRounding_tag rounding = getCombinerRoundingMode(block);
    int port0 = 0;
    int port1 = 1;
    // The complex products of an operand: partial products in P ("Productor"),
    // their sums in Q, the product output; the accumulator lengths come first.
    const auto receivedAttrs = makeInputPortDataAttributes(
        block, port0, "Signal inport", asInt(L.Q.wl), L.Q.fl, asInt(L.P.wl), L.P.fl,
        "Productor in (c) product output", "Accumulator in (c) product output", overflow, rounding);
    const auto channelAttrs = makeInputPortDataAttributes(
        block, port1, "Channel estimation inport", asInt(L.Q.wl), L.Q.fl, asInt(L.P.wl), L.P.fl,
        "Productor in (c) product output", "Accumulator in (c) product output", overflow, rounding);
    // Port 1 is described a second time because the same estimate enters two products: conj(h)·y
    // works in Q and P, while conj(h)·h for the energy works in EQ and EP.
    const auto energyChannelAttrs = makeInputPortDataAttributes(
        block, port1, "Channel estimation inport", asInt(L.EQ.wl), L.EQ.fl, asInt(L.EP.wl), L.EP.fl,
        "Productor in (c) energy product output", "Accumulator in (c) energy product output", overflow, rounding);
    // The product slot carries Q and the accumulator slot carries P, so the two labels are swapped
    // in step with the lengths. Changing one pair means changing its label too.
    const auto productAttrs = arithmetic(block, L.Q, L.Q, L.P, "Product output", "Accumulator in (c) product output",
                                         "Productor in (c) product output");
    const auto accumAttrs = arithmetic(block, L.A, L.A, L.A, "Accumulator", "Accumulator", "Dummy");
    const auto energyProductAttrs =
        arithmetic(block, L.EQ, L.EQ, L.EP, "Energy product output", "Accumulator in (c) energy product output",
                   "Productor in (c) energy product output");
    const auto energyAccumAttrs =
        arithmetic(block, L.EA, L.EA, L.EA, "Energy accumulator", "Energy accumulator", "Dummy");
    const auto outputAttrs = makeOutputPortDataAttributes(block, port0, "Outport", asInt(L.D.wl), L.D.fl,
                                                          asInt(L.D.wl), L.D.fl, "Division output", "Dummy", overflow,
                                                          rounding, VELSimCommon::DT_OVERRIDE_OFF);

    // Owned until the cache takes them: memory that runs out part way frees them.
    OwnedFixpt values[8];
    // Values 0, 1, 2 and 7 are created over port signals with the port widths; values 3 to 6 are
    // scratch and take an element count instead.
    values[0].reset(FixptFactory::createFixpt(receivedAttrs, bsGetInputPortSignal(block, 0), bsGetInputPortWidth(block, 0)));
    values[1].reset(FixptFactory::createFixpt(channelAttrs, bsGetInputPortSignal(block, 1), bsGetInputPortWidth(block, 1)));
    values[2].reset(
        FixptFactory::createFixpt(energyChannelAttrs, bsGetInputPortSignal(block, 1), bsGetInputPortWidth(block, 1)));
    values[3].reset(FixptFactory::createFixpt(productAttrs, 1, 0));
    // K elements, because the combining sums keep one running total per symbol of a code block:
    // three for four antennas at rate 0.75, two at rate 0.5.
    values[4].reset(FixptFactory::createFixpt(accumAttrs, K, 0));
    values[5].reset(FixptFactory::createFixpt(energyProductAttrs, 1, 0));
    values[6].reset(FixptFactory::createFixpt(energyAccumAttrs, 1, 0));
    values[7].reset(FixptFactory::createFixpt(outputAttrs, bsGetOutputPortSignal(block, 0), bsGetOutputPortWidth(block, 0)));
    // The check runs once after all eight creations; a single null raises the memory error and the
    // return frees the others through OwnedFixpt.
    for (const OwnedFixpt& v : values) {
        if (v == nullptr) {
            ostbc::raiseError<dspshared::system::memoryAllocationFailed>(block);
            return;
        }
    }
    const CombinerFrameShape shape = getCombinerFrameShape(block);
    // Stride between antennas: 2 streams of 8 slots give 16, and with three transmit antennas the
    // estimate's stride between receive antennas is 3 * 16 = 48.
    const std::int32_t len01 = shape.rows * shape.slots;
    auto cache = std::make_unique<FixptOstbcCombSFcnCache>(
        block, values[0].get(), values[1].get(), values[2].get(), values[3].get(), values[4].get(), values[5].get(),
        values[6].get(), values[7].get(), numTx, numRx, static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
        isInputPortVarSize(block, 0), shape.rows, shape.slots, len01, numTx * len01);
    // Released only once the cache exists. If make_unique throws, the values still own their
    // memory; releasing earlier would leak it, and not releasing would free what the cache still
    // uses.
    for (OwnedFixpt& v : values) (void)v.release();
    bsSetUserData(block, cache.release());
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    // The index picks the single factory for id 1 and the double factory for all other ids, so
    // this branch relies on the check admitting only those two types.
    if (canUseFloatFastPath(block, 0)) {
        kFloatFactories[bsGetInputPortDataType(block, 0) == 1 ? 1 : 0](block);
        return;
    }
    startFixptCombiner(block);
}
