// mdlStart of the fixed-point M-PAM demodulator: the eight fixed-point
// values with their data attributes, owned from the moment each is made,
// and one cache chosen by the output container.
#include <cstdint>
#include <memory>
#include <new>

#include "callbackbridge/bs.h"
#include "foundation/data_attributes.h"
#include "foundation/owned_fixpt.h"
#include "foundation/port_helpers.h"
#include "kernels/MPAMDemodFixPtSFcnCache.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "modulation/fixpt_mode_codes.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "params/fixpt_word_lengths.h"
#include "params/pam_params.h"
#include "runtime/pam_start.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesFields;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

namespace {

using Owned = OwnedFixpt;

// The values while they are made: every one is freed on a stop path.
struct OwnedValues {
    // factor and product are made only when the scale is not unit; the other six are made for each
    // fixed-point start.
    Owned input, factor, product, sum, iqIndex, mMinusOne, maxSum, oneHalf;

    // Lends the pointers without giving up ownership, so a failed cache allocation still leaves
    // the values to be freed here.
    PamFixptValues view() const {
        return {input.get(), factor.get(), product.get(), sum.get(), iqIndex.get(), mMinusOne.get(), maxSum.get(),
                oneHalf.get()};
    }
    // The cache owns them now.
    void release() {
        // The list must name each member: one left out would be freed at the end of the start
        // function while the cache still points to it.
        for (Owned* owner : {&input, &factor, &product, &sum, &iqIndex, &mMinusOne, &maxSum, &oneHalf}) {
            (void)owner->release();
        }
    }
};

// The rounding and overflow held here are the dialog's product modes. The sum does not use them:
// it saturates and rounds to nearest whatever the dialog says.
struct PamFixptSetup {
    PamFixptWordLengths lengths;
    fxpModeRounding_tag rounding = FXP_ROUND_FLOOR;
    fxpModeOverflow_tag overflow = FXP_OVERFLOW_WRAP;
    bool needsScaling = false;
};

// A signed real working value of one element.
bool makeOwn(SysObjAdaptorSFun* block, Owned& owner, DSPDataAttributesFields f) {
    // The fields arrive by value, so these settings do not reach the caller's copy.
    f.block = block;
    f.isComplex = false;
    f.isSigned = true;
    f.override = VELSimCommon::DT_OVERRIDE_OFF;
    return takeMadeValue(block, owner, FixptFactory::createFixpt(DSPDataAttributesHandle(f), 1, 0));
}

// A view over run-time parameter index, in the sum type with the sum's
// modes (readOnly) or over "modDemap" with the product's (writable).
bool makeRtpView(SysObjAdaptorSFun* block, Owned& owner, int index, const char* label, const PamFixptSetup& s,
                 bool ofFactor) {
    const PamFixptWordLengths& L = s.lengths;
    const DSPDataAttributesHandle h =
        ofFactor ? makeRtpDataAttributes(block, index, label, L.sumWL, L.sumFL, L.prodWL, L.prodFL, "Product output",
                                         "Sum", s.overflow, s.rounding, VELSimCommon::DT_OVERRIDE_OFF)
                 : makeRtpDataAttributes(block, index, label, L.sumWL, L.sumFL, L.sumWL, L.sumFL, "Product output",
                                         "Sum", FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST,
                                         VELSimCommon::DT_OVERRIDE_OFF);
    void* data = VELSimCommon::GetRTPDataPtr(block, index);
    const int count = VELSimCommon::GetRTPNumElements(block, index);
    // The const cast selects the read-only form of createFixpt; the factor passes a plain pointer
    // and gets the writable one.
    return takeMadeValue(block, owner, ofFactor ? FixptFactory::createFixpt(h, data, count)
                                       : FixptFactory::createFixpt(h, static_cast<const void*>(data), count));
}

// Returns false at the first value that cannot be made. Those made before it stay in v and are
// freed by their owners when the caller returns.
bool makeValues(SysObjAdaptorSFun* block, const PamFixptSetup& s, OwnedValues& v) {
    const PamFixptWordLengths& L = s.lengths;
    int port = 0;
    const DSPDataAttributesHandle inport =
        makeInputPortDataAttributes(block, port, "Inport", L.sumWL, L.sumFL, L.prodWL, L.prodFL, "Product output",
                                    "Sum", s.overflow, s.rounding);
    // A read-only view over the input signal itself, with the port's full width as its element
    // count; no samples are copied here.
    if (!takeMadeValue(block, v.input,
              FixptFactory::createFixpt(inport, static_cast<const void*>(bsGetInputPortSignal(block, 0)),
                                        bsGetInputPortWidth(block, 0)))) {
        return false;
    }
    // Run-time parameter 0 is "modDemap" only in this case. With a unit scale that index holds
    // "mMinusOne", so building the factor view unconditionally would read the wrong parameter.
    if (s.needsScaling) {
        DSPDataAttributesFields product;
        product.wordLength = static_cast<std::uint32_t>(L.prodWL);
        product.fracLength = L.prodFL;
        product.prodWordLength = product.wordLength;
        product.prodFracLength = L.prodFL;
        product.accumWordLength = static_cast<std::uint32_t>(L.sumWL);
        product.accumFracLength = L.sumFL;
        product.overflow = s.overflow;
        product.rounding = s.rounding;
        product.label = "Product output";
        if (!makeRtpView(block, v.factor, 0, "Denorm factor", s, true) || !makeOwn(block, v.product, product)) {
            return false;
        }
    }
    // Product and accumulator lengths are both set to the sum's own, so arithmetic on this value
    // stays in one format.
    DSPDataAttributesFields sum;
    sum.wordLength = static_cast<std::uint32_t>(L.sumWL);
    sum.fracLength = L.sumFL;
    sum.prodWordLength = sum.wordLength;
    sum.prodFracLength = L.sumFL;
    sum.accumWordLength = sum.wordLength;
    sum.accumFracLength = L.sumFL;
    sum.overflow = FXP_OVERFLOW_SATURATE;
    sum.rounding = FXP_ROUND_NEAREST;
    sum.label = "Sum";
    DSPDataAttributesFields index;
    index.wordLength = 32;
    index.prodWordLength = 32;
    index.accumWordLength = 32;
    index.overflow = FXP_OVERFLOW_SATURATE;
    index.rounding = FXP_ROUND_FLOOR;
    index.label = "IQ index";
    // Must match the order in which mdlSetWorkWidths creates the parameters. With scaling, M minus
    // one, max sum and one half are at 1, 2 and 3; without it they are at 0, 1 and 2.
    const int first = s.needsScaling ? 1 : 0;
    // The && chain stops at the first failure, so no further value is made once one has failed.
    return makeOwn(block, v.sum, sum) && makeOwn(block, v.iqIndex, index) &&
           makeRtpView(block, v.mMinusOne, first, "M minus one", s, false) &&
           makeRtpView(block, v.maxSum, first + 1, "Max sum", s, false) &&
           makeRtpView(block, v.oneHalf, first + 2, "One half", s, false);
}

// Gathers what the cache constructor takes, so that the container switch can pass one argument to
// each instance. The values inside are borrowed until a cache has been made.
struct CacheArgs {
    SysObjAdaptorSFun* block;
    PamFixptValues values;
    void* output;
    std::int32_t mMinusOne, width, k;
    bool needsScaling, gray, bits, sumHasIntegerBits, varSize;
};

template <class T>
MPAMDemodBaseClass* makeCache(const CacheArgs& a) {
    // The non-throwing form gives null when memory runs out, which the caller reports as a block
    // error instead of letting an exception leave the callback.
    return new (std::nothrow) MPAMDemodFixPtSFcnCache<T>(a.block, a.values, a.output, a.mMinusOne, a.width, a.k,
                                                         a.needsScaling, a.gray, a.bits, a.sumHasIntegerBits,
                                                         a.varSize);
}

// Integer containers 2 .. 8 (boolean takes the uint8 instance); null for
// any other id.
MPAMDemodBaseClass* makeCacheFor(int container, const CacheArgs& a) {
    switch (container) {
        case 2: return makeCache<std::int8_t>(a);
        case 3:
        case 8: return makeCache<std::uint8_t>(a);
        case 4: return makeCache<std::int16_t>(a);
        case 5: return makeCache<std::uint16_t>(a);
        case 6: return makeCache<std::int32_t>(a);
        case 7: return makeCache<std::uint32_t>(a);
        default: return nullptr;
    }
}

}  // namespace

// Gathers the sizes and modes, makes the values, then builds the cache. A stop at any point leaves
// the user data null, as mdlStart set it, and mdlOutputs then does nothing.
void startPAMDemodFixpt(SysObjAdaptorSFun* block) {
    CacheArgs args{};
    args.block = block;
    args.width = bsGetInputPortWidth(block, 0);
    const int M = getMParam(block);
    args.mMinusOne = M - 1;
    args.k = bitsPerSymbol(static_cast<unsigned>(M));
    args.gray = isGrayMapping(block);
    args.bits = isBitOutput(block);
    args.varSize = isInputPortVarSize(block, 0);
    args.output = bsGetOutputPortSignal(block, 0);
    const int container = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) {
        return;
    }
    PamFixptSetup setup;
    setup.lengths = computePAMFixptWordLengths(block);
    if (errorPending(block)) {
        return;
    }
    // The same test as in mdlSetWorkWidths, so the views made here agree with the run-time
    // parameters that exist.
    setup.needsScaling = !isUnitScale(getPAMScaleFactor(block));
    setup.rounding = static_cast<fxpModeRounding_tag>(mapRoundingMode(getPamIntParam(block, kParamProductRounding)));
    setup.overflow = static_cast<fxpModeOverflow_tag>(mapOverflowMode(getPamIntParam(block, kParamProductOverflow)));
    OwnedValues owned;
    // The pending error is tested first because the mode parameters have just been read; no value
    // is made if one of those reads failed.
    if (errorPending(block) || !makeValues(block, setup, owned)) {
        return;
    }
    args.needsScaling = setup.needsScaling;
    // True when at least one bit, the sign included, lies left of the binary point. A sum of 16
    // bits with fraction length 12 has four such bits; 8 bits with fraction length 8 has none.
    args.sumHasIntegerBits = setup.lengths.sumFL < setup.lengths.sumWL;
    // Settled before the cache is built, so a null from makeCacheFor below can only mean a failed
    // allocation. Ids 0 and 1, double and single, are refused here although the floating-point
    // start accepts them.
    const bool known = container >= 2 && container <= 8;
    if (!known) {
        refuseFixptDecisionOutputType(block, 0);
        return;  // the values go with their owners
    }
    args.values = owned.view();
    MPAMDemodBaseClass* cache = makeCacheFor(container, args);
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    // Ownership passes only once the cache exists. Releasing earlier would leak the values on the
    // failure path above, and not releasing would free them under the live cache.
    owned.release();
    bsSetUserData(block, cache);
}
