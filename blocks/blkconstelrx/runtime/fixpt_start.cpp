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
#include "modulation/fixpt_mode_codes.h"
#include "modulation/type_rules.h"
#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"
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

struct OwnedHardValues {
    Owned input, constellation, accum1, prodInComplex, prodInReal, prodInImag, prodInFactor, prodOutReal,
        prodOutImag, accum2Dist, accum2Real, accum2Imag, accum2Min;

    QamHardFixptValues view() const {
        return {input.get(),       constellation.get(), accum1.get(),      prodInComplex.get(), prodInReal.get(),
                prodInImag.get(),  prodInFactor.get(),  prodOutReal.get(), prodOutImag.get(),   accum2Dist.get(),
                accum2Real.get(),  accum2Imag.get(),    accum2Min.get()};
    }
    void release() {
        for (Owned* owner : {&input, &constellation, &accum1, &prodInComplex, &prodInReal, &prodInImag, &prodInFactor,
                             &prodOutReal, &prodOutImag, &accum2Dist, &accum2Real, &accum2Imag, &accum2Min}) {
            (void)owner->release();
        }
    }
};

struct Modes {
    fxpModeOverflow_tag overflow;
    fxpModeRounding_tag rounding;
};

// A handle of own storage: own format `own`, products `prod`, sums `acc`.
DSPDataAttributesHandle ownHandle(SysObjAdaptorSFun* block, const char* label, bool isComplex, bool isSigned,
                                  WordFrac own, WordFrac acc, WordFrac prod, Modes m) {
    DSPDataAttributesFields f;
    f.wordLength = static_cast<std::uint32_t>(own.wl);
    f.fracLength = own.fl;
    f.prodWordLength = static_cast<std::uint32_t>(prod.wl);
    f.prodFracLength = prod.fl;
    f.accumWordLength = static_cast<std::uint32_t>(acc.wl);
    f.accumFracLength = acc.fl;
    f.block = block;
    f.overflow = m.overflow;
    f.rounding = m.rounding;
    f.isComplex = isComplex;
    f.isSigned = isSigned;
    f.label = label;
    f.override = VELSimCommon::DT_OVERRIDE_OFF;
    return DSPDataAttributesHandle(f);
}

bool makeOwn(SysObjAdaptorSFun* block, Owned& owner, const DSPDataAttributesHandle& h) {
    return takeMadeValue(block, owner, FixptFactory::createFixpt(h, 1, 0));
}

bool makeHardValues(SysObjAdaptorSFun* block, int inPort, int constellationRtp, const QamDistanceLengths& L,
                    Modes m, OwnedHardValues& v) {
    int port = inPort;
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
    if (!takeMadeValue(block, v.constellation,
              FixptFactory::createFixpt(constellation,
                                        static_cast<const void*>(VELSimCommon::GetRTPDataPtr(block, constellationRtp)),
                                        VELSimCommon::GetRTPNumElements(block, constellationRtp)))) {
        return false;
    }
    const DSPDataAttributesHandle acc1 = ownHandle(block, "Accumulator 1", true, true, L.acc1, L.acc1, L.acc1, m);
    const DSPDataAttributesHandle prodInComplex =
        ownHandle(block, "Product input", true, true, L.prodIn, L.prodIn, L.prodIn, m);
    const DSPDataAttributesHandle prodInReal =
        ownHandle(block, "Product input", false, true, L.prodIn, L.prodIn, L.prodOut, m);
    const DSPDataAttributesHandle prodOut =
        ownHandle(block, "Product output", false, true, L.prodOut, L.prodOut, L.prodOut, m);
    const DSPDataAttributesHandle acc2 = ownHandle(block, "Accumulator 2", false, false, L.acc2, L.acc2, L.acc2, m);
    return makeOwn(block, v.accum1, acc1) && makeOwn(block, v.prodInComplex, prodInComplex) &&
           makeOwn(block, v.prodInReal, prodInReal) && makeOwn(block, v.prodInImag, prodInReal) &&
           makeOwn(block, v.prodInFactor, prodInReal) && makeOwn(block, v.prodOutReal, prodOut) &&
           makeOwn(block, v.prodOutImag, prodOut) && makeOwn(block, v.accum2Dist, acc2) &&
           makeOwn(block, v.accum2Real, acc2) && makeOwn(block, v.accum2Imag, acc2) &&
           makeOwn(block, v.accum2Min, acc2);
}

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

int popup(SysObjAdaptorSFun* block, int index) {
    return readTruncatedParam(block, index, dspshared::systemmessagefragment::mapBlkDummyParameter());
}

}  // namespace

void buildHardDecisionFixptCache(SysObjAdaptorSFun* block, GQAMDemodUserData* record, int inPort, int outPort,
                                 int constellationRtp, bool bitOutput, WordFrac& acc2, int outTypeId) {
    const std::int32_t M = VELSimCommon::GetRTPNumElements(block, constellationRtp);
    const std::int32_t numSymbols = bsGetInputPortWidth(block, inPort);
    const Modes modes{static_cast<fxpModeOverflow_tag>(mapOverflowMode(popup(block, kParamOverflow))),
                      static_cast<fxpModeRounding_tag>(mapRoundingMode(popup(block, kParamRounding)))};
    const QamDistanceLengths L =
        resolveDistanceFixptAttributes(block, inPort, constellationRtp, true, 0, nullptr, nullptr);
    if (errorPending(block)) {
        return;
    }
    acc2 = L.acc2;
    OwnedHardValues owned;
    if (!makeHardValues(block, inPort, constellationRtp, L, modes, owned)) {
        return;
    }
    if (!knownContainer(outTypeId)) {
        VELSimCommon::dspError(block, dspshared::system::dataTypeUnsupported());
        return;  // the values go with their owners
    }
    DSPSFcnCache* cache =
        makeCacheFor(outTypeId, owned.view(), bsGetOutputPortSignal(block, outPort), M, numSymbols, bitOutput);
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    owned.release();
    record->fixptCache = cache;
}

void stepFixptCache(GQAMDemodUserData* r) { r->fixptCache->outputs(); }

void startFixptDemod(SysObjAdaptorSFun* block) {
    if (isSoftDecision(block)) {
        return;  // refused before start
    }
    auto* r = static_cast<GQAMDemodUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(GQAMDemodUserData)));
    bsSetUserData(block, r);
    if (errorPending(block) || bsGetUserData(block) == nullptr) {
        return;
    }
    const int outType = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) {
        return;
    }
    WordFrac acc2{16, 8};
    buildHardDecisionFixptCache(block, r, 0, 0, kModDemapRtp, isBitOutput(block), acc2, outType);
    if (r->fixptCache == nullptr) {
        return;
    }
    r->stepFcn = &stepFixptCache;
    r->runnerFcn = bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE ? &runStepWithCurrentWidth
                                                                                 : &runStepCatchingNoiseVarError;
}
