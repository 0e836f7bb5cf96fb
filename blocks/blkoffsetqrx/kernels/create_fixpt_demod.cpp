/*
 * Builds the fixed-point cache for a block and stores it as the block's user data. The values are
 * made first, stage by stage, from the input format through the accumulator and mapping formats to
 * the derotation, and the first failure ends the work. Only a complete set is moved into a cache
 * chosen by the output type. Until that move the local owners hold the values, so an early return
 * releases them and leaves the user data unset.
 */
#include "kernels/create_fixpt_demod.h"

#include <cstdint>
#include <new>

#include "callbackbridge/bs.h"
#include "foundation/data_attributes.h"
#include "kernels/OQPSKDemodFixpt.h"
#include "callbackbridge/host_services.h"
#include "messages/dspshared_system.h"
#include "messages/velshared_system.h"
#include "modulation/error_status.h"
#include "params/fixpt_params.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/errors.h"

using VELDSPFixpt::DSPDataAttributesFields;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptFactory;
using VELDSPFixpt::FixptStorage;

namespace {

// A floating input runs the objects in its own type.
FixptStorage storageOfInput(SysObjAdaptorSFun* block) {
    switch (sysobj::bsGetInputPortDataType(block, 0)) {
        case 0: return FixptStorage::doubleFloat;
        case 1: return FixptStorage::singleFloat;
        default: return FixptStorage::fixedPoint;
    }
}

struct AttributeSetup {
    SysObjAdaptorSFun* block;
    FixptStorage storage;
};

// A signed real set of the given own lengths whose products and
// accumulations both take `arith`.
DSPDataAttributesHandle signedReal(const AttributeSetup& s, const WordFracLength& own, const WordFracLength& arith,
                                   fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, const char* label) {
    // Products and accumulations share one format, so a compound operation on such a value is not
    // governed by a third set of lengths.
    DSPDataAttributesFields f;
    f.wordLength = static_cast<std::uint32_t>(own.wl);
    f.fracLength = own.fl;
    f.prodWordLength = static_cast<std::uint32_t>(arith.wl);
    f.prodFracLength = arith.fl;
    f.accumWordLength = static_cast<std::uint32_t>(arith.wl);
    f.accumFracLength = arith.fl;
    f.block = s.block;
    f.overflow = overflow;
    f.rounding = rounding;
    f.isComplex = false;
    f.isSigned = true;
    f.label = label;
    f.override = VELSimCommon::DT_OVERRIDE_OFF;
    f.storage = s.storage;
    return DSPDataAttributesHandle(f);
}

// A word length the fixed-point library holds (accumulator mode 1 asks for
// one bit more than the input: 129 bits for a 128-bit input).
bool lengthsHeld(const AttributeSetup& s, const WordFracLength& l) {
    // The range applies to fixed-point storage only; a floating input passes whatever its lengths
    // are. The check has to come before signedReal, whose unsigned cast would turn a negative
    // length into a huge one.
    if (s.storage != FixptStorage::fixedPoint || (l.wl >= 1 && l.wl <= sysobj::host::kMaxFixptWordLength)) {
        return true;
    }
    VELSimCommon::dspError(s.block, velshared::system::fixptWordLengthInvalid(static_cast<std::int64_t>(l.wl)));
    return false;
}

bool scalar(SysObjAdaptorSFun* block, OwnedFixpt& owner, const DSPDataAttributesHandle& h) {
    return takeMadeValue(block, owner, FixptFactory::createFixpt(h, 1, 0));
}

bool workView(SysObjAdaptorSFun* block, OwnedFixpt& owner, const DSPDataAttributesHandle& h, void* data) {
    // The view is made over the host's memory, so what the kernel assigns through it is the state
    // found on the next call.
    return takeMadeValue(block, owner, FixptFactory::createFixpt(h, data, 1));
}

bool rtpView(SysObjAdaptorSFun* block, OwnedFixpt& owner, const DSPDataAttributesHandle& h, const void* data) {
    return takeMadeValue(block, owner, FixptFactory::createFixpt(h, data, 1));
}

// The values in the order they are made; false on the first stop.
bool makeValues(SysObjAdaptorSFun* block, const OqpskDemodBindings& b, OqpskFixptValues& v) {
    const AttributeSetup s{block, storageOfInput(block)};
    WordFracLength in;
    getInputWordFracLength(block, &in.wl, &in.fl);
    int port = 0;
    const DSPDataAttributesHandle inport =
        makeInputPortDataAttributes(block, port, "Inport", in.wl, in.fl, in.wl, in.fl, "Dummy string product output",
                                    "Dummy string accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR);
    if (errorPending(block) || !takeMadeValue(block, v.inputView, FixptFactory::createFixpt(inport, b.input, b.inputWidth))) {
        return false;
    }
    // Held and current samples use the input's own lengths, so moving a sample from the input to a
    // work vector needs no rounding, and the wrap and floor modes do not alter it.
    const DSPDataAttributesHandle inpRe = signedReal(s, in, in, FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR, "InpRe");
    if (!workView(block, v.reUMeanView, inpRe, b.reUMean) || !workView(block, v.imUMeanView, inpRe, b.imUMean) ||
        !workView(block, v.lookupView, inpRe, b.lookup) || !scalar(block, v.sampleRe, inpRe) ||
        !scalar(block, v.sampleIm, inpRe)) {
        return false;
    }
    // The dialog's modes apply to the accumulator alone; the later formats are fixed at nearest
    // and saturate.
    const fxpModeOverflow_tag overflow = readOverflowModeParam(block);
    const fxpModeRounding_tag rounding = readRoundingModeParam(block);
    WordFracLength accum;
    getAccumulatorWordFracLength(block, &accum.wl, &accum.fl);
    // The order within this condition matters: the pending error is tested first, then the length,
    // and only then are the attributes built from that length.
    if (errorPending(block) || !lengthsHeld(s, accum) ||
        !scalar(block, v.sumScratch, signedReal(s, accum, accum, overflow, rounding, "Accumulator"))) {
        return false;
    }
    WordFracLength mapping;
    getMappingInputWordFracLength(block, &mapping.wl, &mapping.fl);
    if (errorPending(block) || !lengthsHeld(s, mapping)) {
        return false;
    }
    const DSPDataAttributesHandle mappingInput =
        signedReal(s, mapping, mapping, FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST, "Mapping input");
    if (!scalar(block, v.inPhaseSum, mappingInput) || !scalar(block, v.quadratureSum, mappingInput)) {
        return false;
    }
    if (b.phaseCase != 4) {
        return true;
    }
    const int w = sinCosWordLengthInForce(block);
    if (errorPending(block)) {
        return false;
    }
    // One bit is left for the sign and the rest are fraction: a word length of 16 gives 15
    // fraction bits and a range from -1 to 1 - 2^-15. Products with these factors take the mapping
    // format.
    const DSPDataAttributesHandle sinCos =
        signedReal(s, {w, w - 1}, mapping, FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST, "SinCos");
    if (!rtpView(block, v.cosNegView, sinCos, b.cosNeg) || !rtpView(block, v.sinNegView, sinCos, b.sinNeg)) {
        return false;
    }
    // Same format as the result but its own label, so partial products and derotated sums are
    // logged separately.
    const DSPDataAttributesHandle partial =
        signedReal(s, mapping, mapping, FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST, "Derotate partial product");
    const DSPDataAttributesHandle result =
        signedReal(s, mapping, mapping, FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST, "Derotate result");
    return scalar(block, v.productScratch, partial) && scalar(block, v.derotatedInPhase, result) &&
           scalar(block, v.derotatedQuadrature, result);
}

template <class OutT>
MultiRateDSPSFcnCache* makeCache(OqpskFixptValues& v, const OqpskDemodBindings& run) {
    // The constructor moves the values out only once memory has been obtained. If the allocation
    // fails, the result is null and the caller's set is still intact.
    return new (std::nothrow) OQPSKDemodFixpt<OutT>(std::move(v), run);
}

MultiRateDSPSFcnCache* makeFor(int outType, OqpskFixptValues& v, const OqpskDemodBindings& run) {
    // Selects only the element type of the output; the arithmetic formats were already settled
    // when the values were made.
    switch (outType) {
        case 0: return makeCache<double>(v, run);
        case 1: return makeCache<float>(v, run);
        case 2: return makeCache<std::int8_t>(v, run);
        case 4: return makeCache<std::int16_t>(v, run);
        case 5: return makeCache<std::uint16_t>(v, run);
        case 6: return makeCache<std::int32_t>(v, run);
        case 7: return makeCache<std::uint32_t>(v, run);
        default: return makeCache<std::uint8_t>(v, run);  // uint8, boolean and any other id
    }
}

}  // namespace

void createOQPSKDemodFixpt(SysObjAdaptorSFun* block, int outType, const OqpskDemodBindings& bindings) {
    OqpskFixptValues values;
    if (!makeValues(block, bindings, values)) {
        return;  // the values made so far go with their owners
    }
    // After success the local set is empty, its owners having been moved into the cache.
    MultiRateDSPSFcnCache* cache = makeFor(outType, values, bindings);
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    // Reached only with a complete cache; from here the block's user data keeps the pointer.
    sysobj::bsSetUserData(block, cache);
}
