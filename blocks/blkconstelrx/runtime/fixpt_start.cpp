// The fixed-point start: every value is owned from the moment it is made, so
// each stop path (a failed creation, an unsupported output type) releases
// what was made before it; the cache takes them over at the end.
#include "runtime/fixpt_start.h"

#include <cstdint>
#include <memory>
#include <new>

#include "callbackbridge/bs.h"
#include "fixpt/GQAMHardDecDemodFixPtSFcnCache.h"
#include "foundation/data_attributes.h"
#include "foundation/owned_fixpt.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/type_rules.h"
#include "params/qam_demod_params.h"
#include "runtime/fixpt_handles.h"
#include "runtime/qam_demod_start.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

namespace {

using Owned = OwnedFixpt;

// Owns the thirteen values of the distance computation until a cache takes them. Going out of
// scope before release() frees whatever was made so far.
struct OwnedHardValues {
    Owned input, constellation, accum1, prodInComplex, prodInReal, prodInImag, prodInFactor, prodOutReal,
        prodOutImag, accum2Dist, accum2Real, accum2Imag, accum2Min;

    // Raw pointers in the positional order of QamHardFixptValues; the owners keep the values.
    // Several fields have the same type, so a swapped pair would compile unnoticed.
    QamHardFixptValues view() const {
        return {input.get(),       constellation.get(), accum1.get(),      prodInComplex.get(), prodInReal.get(),
                prodInImag.get(),  prodInFactor.get(),  prodOutReal.get(), prodOutImag.get(),   accum2Dist.get(),
                accum2Real.get(),  accum2Imag.get(),    accum2Min.get()};
    }
    // Gives the pointers up without deleting them. Each member has to be listed, or it would be
    // destroyed at scope end while the cache still points to it.
    void release() {
        for (Owned* owner : {&input, &constellation, &accum1, &prodInComplex, &prodInReal, &prodInImag, &prodInFactor,
                             &prodOutReal, &prodOutImag, &accum2Dist, &accum2Real, &accum2Imag, &accum2Min}) {
            (void)owner->release();
        }
    }
};

bool makeHardValues(SysObjAdaptorSFun* block, int inPort, int constellationRtp, const QamDistanceLengths& L,
                    QamFixptModes m, OwnedHardValues& v) {
    int port = inPort;
    // The input is viewed in place and read through a const pointer, with wrap and floor fixed.
    // The dialog's modes go to the scratch values made further down.
    const DSPDataAttributesHandle inport =
        makeInputPortDataAttributes(block, port, "Inport", L.acc1.wl, L.acc1.fl, L.acc1.wl, L.acc1.fl,
                                    "Product output", "Accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR);
    if (!takeMadeValue(block, v.input,
              FixptFactory::createFixpt(inport, static_cast<const void*>(bsGetInputPortSignal(block, inPort)),
                                        bsGetInputPortWidth(block, inPort)))) {
        return false;
    }
    int rtp = constellationRtp;
    const DSPDataAttributesHandle constellation = makeRtpDataAttributes(
        block, rtp, "Signal constellation", L.constellation.wl, L.constellation.fl, L.constellation.wl,
        L.constellation.fl, "Product output", "Accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR,
        VELSimCommon::DT_OVERRIDE_OFF);
    // The view spans every point of the constellation parameter, the same element count that
    // reaches the cache as M.
    if (!takeMadeValue(block, v.constellation,
              FixptFactory::createFixpt(constellation,
                                        static_cast<const void*>(VELSimCommon::GetRTPDataPtr(block, constellationRtp)),
                                        VELSimCommon::GetRTPNumElements(block, constellationRtp)))) {
        return false;
    }
    const DSPDataAttributesHandle acc1 = ownValueHandle(block, "Accumulator 1", true, true, L.acc1, L.acc1, L.acc1, m);
    const DSPDataAttributesHandle prodInComplex =
        ownValueHandle(block, "Product input", true, true, L.prodIn, L.prodIn, L.prodIn, m);
    // Real factors are held in the product input format, but their product takes the product
    // output format. The real part, the imaginary part and the third factor share this handle, so
    // they agree in format.
    const DSPDataAttributesHandle prodInReal =
        ownValueHandle(block, "Product input", false, true, L.prodIn, L.prodIn, L.prodOut, m);
    const DSPDataAttributesHandle prodOut =
        ownValueHandle(block, "Product output", false, true, L.prodOut, L.prodOut, L.prodOut, m);
    // Unsigned, because a sum of squares cannot be negative: differences of -3 and 4 give 9 + 16 =
    // 25.
    const DSPDataAttributesHandle acc2 = ownValueHandle(block, "Accumulator 2", false, false, L.acc2, L.acc2, L.acc2, m);
    // The && chain stops at the first value that cannot be made, and the false result sends the
    // caller back with the remaining owners still null.
    return makeOwnValue(block, v.accum1, acc1) && makeOwnValue(block, v.prodInComplex, prodInComplex) &&
           makeOwnValue(block, v.prodInReal, prodInReal) && makeOwnValue(block, v.prodInImag, prodInReal) &&
           makeOwnValue(block, v.prodInFactor, prodInReal) && makeOwnValue(block, v.prodOutReal, prodOut) &&
           makeOwnValue(block, v.prodOutImag, prodOut) && makeOwnValue(block, v.accum2Dist, acc2) &&
           makeOwnValue(block, v.accum2Real, acc2) && makeOwnValue(block, v.accum2Imag, acc2) &&
           makeOwnValue(block, v.accum2Min, acc2);
}

// T is the integer type in which decisions are stored. The nothrow form turns a failed allocation
// into null, which the caller reports as an error.
template <class T>
DSPSFcnCache* makeCache(const QamHardFixptValues& v, void* out, std::int32_t M, std::int32_t n, bool bits) {
    return new (std::nothrow) GQAMHardDecDemodFixPtSFcnCache<T>(v, out, M, n, bits);
}

// The integer containers 2 .. 8 a cache exists for (boolean takes the
// uint8 instance).
bool knownContainer(int id) { return id >= 2 && id <= 8; }

// A cache for a known container; null when it cannot be allocated.
DSPSFcnCache* makeCacheFor(int id, const QamHardFixptValues& v, void* out, std::int32_t M, std::int32_t n,
                           bool bits) {
    // The default branch is meant for id 7 alone, so callers have to test knownContainer first.
    // Ids 3 and 8 share the uint8_t instance, while id 5, for example, gives uint16_t.
    switch (id) {
        case 2: return makeCache<std::int8_t>(v, out, M, n, bits);
        case 3:
        case 8: return makeCache<std::uint8_t>(v, out, M, n, bits);
        case 4: return makeCache<std::int16_t>(v, out, M, n, bits);
        case 5: return makeCache<std::uint16_t>(v, out, M, n, bits);
        case 6: return makeCache<std::int32_t>(v, out, M, n, bits);
        default: return makeCache<std::uint32_t>(v, out, M, n, bits);
    }
}

}  // namespace

// Works in a fixed order: resolve the formats, make the values, check the container, build the
// cache, hand over ownership. A return before the last step leaves record->fixptCache as it was,
// so callers test both the pending error and that pointer.
void buildHardDecisionFixptCache(SysObjAdaptorSFun* block, GQAMDemodUserData* record, int inPort, int outPort,
                                 int constellationRtp, bool bitOutput, WordFrac& acc2, int outTypeId) {
    const std::int32_t M = VELSimCommon::GetRTPNumElements(block, constellationRtp);
    const std::int32_t numSymbols = bsGetInputPortWidth(block, inPort);
    const QamFixptModes modes = readFixptModes(block);
    const QamDistanceLengths L =
        resolveDistanceFixptAttributes(block, inPort, constellationRtp, true, 0, nullptr, nullptr);
    // The lengths are usable only if resolving them raised no error; until then the caller's acc2
    // also keeps its old value.
    if (errorPending(block)) {
        return;
    }
    acc2 = L.acc2;
    OwnedHardValues owned;
    if (!makeHardValues(block, inPort, constellationRtp, L, modes, owned)) {
        return;
    }
    // This test must come before makeCacheFor, whose default branch would otherwise build a
    // uint32_t cache for an id such as 1 or 9.
    if (!knownContainer(outTypeId)) {
        refuseFixptDecisionOutputType(block, outPort);
        return;  // the values go with their owners
    }
    DSPSFcnCache* cache =
        makeCacheFor(outTypeId, owned.view(), bsGetOutputPortSignal(block, outPort), M, numSymbols, bitOutput);
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    // Release follows the null test, so a failed allocation still frees the values through their
    // owners. Without it both the owners and the cache would hold the same pointers after return.
    owned.release();
    record->fixptCache = cache;
}

// The cache pointer is not tested here. That holds because startFixptDemod sets this step only
// after finding a cache in the record.
void stepFixptCache(GQAMDemodUserData* r) { r->fixptCache->outputs(); }

void startFixptDemod(SysObjAdaptorSFun* block) {
    const bool approxLlr = isApproxLlr(block);
    if (isSoftDecision(block) && !approxLlr) {
        return;  // the exact ratio has no fixed-point form: refused before start
    }
    // The zero fill matters: fixptCache starts as null, which the test after the build relies on,
    // and runnerFcn stays null on each early return.
    auto* r = static_cast<GQAMDemodUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(GQAMDemodUserData)));
    bsSetUserData(block, r);
    if (errorPending(block) || bsGetUserData(block) == nullptr) {
        return;
    }
    // Both ways read input port 0 and write output port 0. The ratio also passes input port 1 for
    // the variance, used only when the dialog does not supply it, and asks for bit output
    // regardless of the dialog.
    if (approxLlr) {
        buildApproxLlrFixptCache(block, r, 0, 0, kModDemapRtp, kS0Rtp, kS1Rtp, true, hasDialogVariance(block),
                                 kNoiseVarianceRtp, 1);
    } else {
        // The container id may be meaningless after an error, so the pending error is tested
        // before the id selects a cache.
        const int outType = getOutputContainerTypeId(block, 0);
        if (errorPending(block)) {
            return;
        }
        // The hard decision has no use for the returned format; the variable is there only because
        // the builder needs somewhere to put it.
        WordFrac acc2{16, 8};
        buildHardDecisionFixptCache(block, r, 0, 0, kModDemapRtp, isBitOutput(block), acc2, outType);
    }
    // A failed start leaves no runner, so no step runs a partial cache.
    if (errorPending(block) || r->fixptCache == nullptr) {
        return;
    }
    r->stepFcn = &stepFixptCache;
    r->runnerFcn = bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE ? &runStepWithCurrentWidth
                                                                                 : &runStepCatchingNoiseVarError;
}
