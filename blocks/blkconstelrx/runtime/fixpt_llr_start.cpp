// The start of the fixed-point approximate ratio. As in the hard decision,
// every value is owned from the moment it is made; the ratio's cache takes
// them, and the distance cache already in the record, only once it exists.
#include <cstdint>
#include <new>

#include "callbackbridge/bs.h"
#include "fixpt/ApproxLLRNonOptFixPtSFcnCache.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "foundation/data_attributes.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "params/qam_demod_params.h"
#include "runtime/fixpt_handles.h"
#include "runtime/fixpt_start.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptFactory;

namespace {

// Passes knownContainer and falls to the default branch of makeCacheFor, which builds the uint32_t
// instance.
constexpr int kUint32Container = 7;

// Holds the ratio's values until its cache exists, so any early return frees those already made.
// Only one of inverseVariance and portVariance is ever filled; the other stays null and reaches
// the cache as null.
struct OwnedLlrValues {
    OwnedFixpt dist0, bestDist0, dist1, bestDist1, accum3Diff, accum3Min0, accum3Min1, noiseScalingInput,
        inverseVariance, portVariance, outputValues;

    // Lends the raw pointers without giving up ownership. The list is positional, so its order has
    // to follow the fields of QamLlrFixptValues.
    QamLlrFixptValues view() const {
        return {dist0.get(),      bestDist0.get(),  dist1.get(),
                bestDist1.get(),  accum3Diff.get(), accum3Min0.get(),
                accum3Min1.get(), noiseScalingInput.get(), inverseVariance.get(),
                portVariance.get(), outputValues.get()};
    }
    // Drops ownership without destroying anything. A new member must be added to this list too, or
    // its owner would still delete it while the cache keeps the pointer.
    void release() {
        for (OwnedFixpt* owner : {&dist0, &bestDist0, &dist1, &bestDist1, &accum3Diff, &accum3Min0, &accum3Min1,
                                  &noiseScalingInput, &inverseVariance, &portVariance, &outputValues}) {
            (void)owner->release();
        }
    }
};

// varianceFromDialog decides which of the last two fields is read: inverseVarianceRtp when it is
// true, variancePort when it is false.
struct LlrPorts {
    int outPort;
    bool varianceFromDialog;
    int inverseVarianceRtp;
    int variancePort;
};

// The variance view: the inverse over its run-time parameter, or the port's.
bool makeVarianceView(SysObjAdaptorSFun* block, const LlrPorts& p, WordFrac out, OwnedLlrValues& v) {
    if (p.varianceFromDialog) {
        int rtp = p.inverseVarianceRtp;
        const DSPDataAttributesHandle h =
            makeRtpDataAttributes(block, rtp, "Inverse noise variance", out.wl, out.fl, out.wl, out.fl,
                                  "Product output", "Accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR,
                                  VELSimCommon::DT_OVERRIDE_OFF);
        // The dialog's inverse is viewed as a single element, while the port's view below spans
        // the whole port width.
        return takeMadeValue(block, v.inverseVariance,
                             FixptFactory::createFixpt(h, VELSimCommon::GetRTPDataPtr(block, rtp), 1));
    }
    // Only read: a view that can write would put host input memory at risk.
    int port = p.variancePort;
    const DSPDataAttributesHandle h =
        makeInputPortDataAttributes(block, port, "Noise variance inport", out.wl, out.fl, out.wl, out.fl,
                                    "Product output", "Accumulator", FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR);
    return takeMadeValue(block, v.portVariance,
                         FixptFactory::createFixpt(h, bsGetInputPortSignal(block, port),
                                                   bsGetInputPortWidth(block, port)));
}

bool makeLlrValues(SysObjAdaptorSFun* block, const LlrPorts& p, WordFrac acc2, const QamApproxLlrLengths& L,
                   QamFixptModes m, OwnedLlrValues& v) {
    // The arguments after acc2 are the accumulator and product formats, so sums on these values
    // are formed in Accumulator 3's format. The values themselves are unsigned, in the format that
    // the distance cache uses for its squared distances.
    const DSPDataAttributesHandle mapping0 =
        ownValueHandle(block, "Accumulator 2 (\"0\" Mapping", false, false, acc2, L.acc3, acc2, m);
    const DSPDataAttributesHandle mapping1 =
        ownValueHandle(block, "Accumulator 2 (\"1\" Mapping", false, false, acc2, L.acc3, acc2, m);
    // Signed, because a difference of two unsigned minima can fall below zero: minima of 3 and 5
    // give -2.
    const DSPDataAttributesHandle acc3 = ownValueHandle(block, "Accumulator 3", false, true, L.acc3, L.acc3, L.acc3, m);
    // The input of the noise scaling has its own format, but its products and sums take the
    // output's format.
    const DSPDataAttributesHandle nsi =
        ownValueHandle(block, "Noise scaling input", false, true, L.nsi, L.output, L.output, m);
    // The chain stops at the first failure. Owners further along stay null, and those already
    // filled are freed when the caller's struct goes out of scope.
    if (!(makeOwnValue(block, v.dist0, mapping0) && makeOwnValue(block, v.bestDist0, mapping0) &&
          makeOwnValue(block, v.dist1, mapping1) && makeOwnValue(block, v.bestDist1, mapping1) &&
          makeOwnValue(block, v.accum3Diff, acc3) && makeOwnValue(block, v.accum3Min0, acc3) &&
          makeOwnValue(block, v.accum3Min1, acc3) && makeOwnValue(block, v.noiseScalingInput, nsi) &&
          makeVarianceView(block, p, L.output, v))) {
        return false;
    }
    int port = p.outPort;
    // The result is a view over the output port's own memory, so what is written through it is the
    // block's output. It takes the dialog's modes, not the fixed wrap and floor of the variance
    // views.
    const DSPDataAttributesHandle out =
        makeOutputPortDataAttributes(block, port, "Output", L.output.wl, L.output.fl, L.output.wl, L.output.fl,
                                     "Output", "Output", m.overflow, m.rounding, VELSimCommon::DT_OVERRIDE_OFF);
    return takeMadeValue(block, v.outputValues,
                         FixptFactory::createFixpt(out, bsGetOutputPortSignal(block, port),
                                                   bsGetOutputPortWidth(block, port)));
}

}  // namespace

void buildApproxLlrFixptCache(SysObjAdaptorSFun* block, GQAMDemodUserData* record, int inPort, int outPort,
                              int constellationRtp, int s0Rtp, int s1Rtp, bool bitOutput, bool varianceFromDialog,
                              int inverseVarianceRtp, int variancePort) {
    const std::int32_t M = VELSimCommon::GetRTPNumElements(block, constellationRtp);
    const std::int32_t numSymbols = bsGetInputPortWidth(block, inPort);
    const QamFixptModes modes = readFixptModes(block);
    // A starting value only. The call below replaces it once the distance formats are resolved; if
    // that fails, the pending error returns before acc2 is read.
    WordFrac acc2{16, 8};
    buildHardDecisionFixptCache(block, record, inPort, outPort, constellationRtp, bitOutput, acc2, kUint32Container);
    if (errorPending(block) || record->fixptCache == nullptr) {
        return;
    }
    // Propagation gives the ratio a signed fixed-point output; anything else
    // (set by other means) has no cache.
    const int outType = bsGetOutputPortDataType(block, outPort);
    if (!VELSimCommon::isDataTypeFixpt(block, outType) || VELSimCommon::dspGetDataTypeSignedStatus(block, outType) != 1) {
        refuseUnsupportedPortType(block, PortSide::output, outPort,
                                  "the approximate ratios of a fixed-point or integer input take signed fixed point");
        return;
    }
    // Has to follow the distance cache, because Accumulator 2's resolved format is an input here.
    // The lengths may be used only after the error test below.
    const QamApproxLlrLengths L = resolveApproxLlrFixptAttributes(
        block, acc2, varianceFromDialog, inverseVarianceRtp, variancePort, true, inPort, kParamNoiseVariance);
    if (errorPending(block)) {
        return;
    }
    const LlrPorts ports{outPort, varianceFromDialog, inverseVarianceRtp, variancePort};
    OwnedLlrValues owned;
    if (!makeLlrValues(block, ports, acc2, L, modes, owned)) {
        return;
    }
    // The call above stored a hard-decision cache in the record, which is what makes this downcast
    // valid.
    auto* distance = static_cast<GQAMHardDecDemodFixPtSFcnBase*>(record->fixptCache);
    auto* cache = new (std::nothrow) ApproxLLRNonOptFixPtSFcnCache(
        distance, owned.view(), static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, s0Rtp)),
        static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, s1Rtp)), M, numSymbols,
        varianceFromDialog);
    // The nothrow form of new reports failure as null. The owners then free the ratio's values,
    // and the distance cache is still reachable through the record.
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    // Ownership moves only now that the cache exists; releasing earlier would leak the values if
    // the allocation failed. The record's pointer can then be overwritten, since the new cache
    // holds the distance cache.
    owned.release();
    record->fixptCache = cache;
}

void repointInverseVariance(GQAMDemodUserData* record, void* data) {
    // The cast gives null for a hard-decision cache and also for an empty record, so both are left
    // alone.
    if (auto* llr = dynamic_cast<ApproxLLRNonOptFixPtSFcnCache*>(record->fixptCache)) {
        llr->repointInverseVariance(data);
    }
}
