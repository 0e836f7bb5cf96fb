/*
 * Settles the word and fraction length of each intermediate signal in the distance computation and
 * registers the resulting types at start. The lengths form a chain: input and constellation feed
 * Accumulator 1, which feeds the product input, the product output and Accumulator 2, so each
 * stage needs the one before it resolved. A dialog pair replaces the internal rule for its own
 * stage, and later rules then build on that pair. Errors are left pending on the block rather than
 * returned, so callers test errorPending before they use a result.
 */
#include "fixpt/qam_fixpt_types.h"

#include <cstddef>

#include "callbackbridge/bs.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "foundation/block_buffer.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "numformat/DataTypeProp.h"
#include "numformat/HardwareTypes.h"
#include "params/qam_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"
#include "velshared/wordlength.h"

namespace frag = dspshared::systemmessagefragment;
using VELSimCommon::ProductPrefix;

namespace {

constexpr int kSigned = 1;
constexpr int kNoOverride = 2;

// Dialog values pass through here as truncated integers, with the field name looked up from the
// same index.
int param(SysObjAdaptorSFun* block, int index) {
    return readTruncatedParam(block, index, qamParamField(index));
}

}  // namespace

// Relies on the dialog laying out each signal as three consecutive parameters: for Accumulator 1,
// mode 12, word length 13 and fraction length 14.
bool readDialogPair(SysObjAdaptorSFun* block, int mode, WordFrac& pair) {
    if (param(block, mode) != 2) {
        return false;
    }
    pair = {param(block, mode + 1), param(block, mode + 2)};
    return true;
}

// On an allocation failure the returned fraction length is still the initial 8, so the pair means
// nothing while an error is pending.
WordFrac resolveConstellationAttributes(SysObjAdaptorSFun* block, const creal_T* points, int M, int inputPort) {
    WordFrac c{16, 8};
    c.wl = param(block, 10) == 1 ? VELSimCommon::dspGetInputPortWordLength(block, inputPort) : param(block, 11);
    const BlockBuffer<double> parts(M > 0 ? static_cast<double*>(VELSimCommon::bnCalloc(block, 2 * static_cast<std::size_t>(M),
                                                                                        sizeof(double)))
                                          : nullptr);
    if (M > 0 && parts == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return c;
    }
    // Real and imaginary parts are interleaved so that one scan over 2 * M doubles finds the
    // largest component. The point 3-1i counts as 3, not as its modulus, because each component is
    // stored in its own word.
    for (int i = 0; i < M; ++i) {
        parts[2 * i] = points[i].re;
        parts[2 * i + 1] = points[i].im;
    }
    const double largest = VELSimCommon::dspGetDoubleValueWithMaxAbsVal(parts.get(), 2 * M, false);
    c.fl = VELSimCommon::dspComputeBestPrecFracLength(largest, c.wl, kSigned);
    return c;
}

// Only fixed-point inputs reach here: the constellation takes its own
// signed type.
int getConstellationRtpDataTypeId(SysObjAdaptorSFun* block, const creal_T* points, int M, int inputPort) {
    const WordFrac c = resolveConstellationAttributes(block, points, M, inputPort);
    // The pair may be half resolved at this point, so no type is requested for it and -1 goes back
    // to the caller.
    if (errorPending(block)) {
        return -1;
    }
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, c.wl, c.fl, kNoOverride);
}

// The run-time parameter must already be registered with its final type, as both lengths are read
// from that type.
WordFrac getRtpWordAndFracLength(SysObjAdaptorSFun* block, int rtpIndex) {
    const int id = VELSimCommon::GetRTPDTypeId(block, rtpIndex);
    return {VELSimCommon::dspGetDataTypeWordLength(block, id), VELSimCommon::dspGetDataTypeFracLength(block, id)};
}

QamDistanceLengths resolveDistanceFixptAttributes(SysObjAdaptorSFun* block, int inputPort, int constellationRtp,
                                                  bool fromRtp, int M, const double* realParts,
                                                  const double* imagParts) {
    QamDistanceLengths L;
    L.input = {VELSimCommon::dspGetInputPortWordLength(block, inputPort),
               VELSimCommon::dspGetInputPortFracLength(block, inputPort)};
    // With fromRtp the point arrays are never touched, so M = 0 and null pointers are valid.
    // Without it the separate parts are packed into complex points, so that the same rule as for
    // the run-time parameter's type decides the constellation's pair.
    if (fromRtp) {
        L.constellation = getRtpWordAndFracLength(block, constellationRtp);
    } else {
        const BlockBuffer<creal_T> points(M > 0 ? static_cast<creal_T*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M),
                                                                                            sizeof(creal_T)))
                                                : nullptr);
        if (M > 0 && points == nullptr) {
            VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
            return L;
        }
        for (int i = 0; i < M; ++i) {
            points[i].re = realParts[i];
            points[i].im = imagParts[i];
        }
        L.constellation = resolveConstellationAttributes(block, points.get(), M, inputPort);
        if (errorPending(block)) {
            return L;
        }
    }
    if (!readDialogPair(block, 12, L.acc1)) {
        VELSimCommon::dspComputeAdderWordAndFracLength(block, L.input.wl, L.input.fl, L.constellation.wl,
                                                       L.constellation.fl, L.acc1.wl, L.acc1.fl);
    }
    // A product input left to its internal rule copies Accumulator 1, including a pair that came
    // from the dialog.
    if (!readDialogPair(block, 15, L.prodIn)) {
        L.prodIn = L.acc1;
    }
    if (!readDialogPair(block, 18, L.prodOut)) {
        // Both operands are the product input because each component is multiplied by itself.
        VELSimCommon::dspComputeProdOutWordAndFracLength(block, L.prodIn.wl, L.prodIn.fl, L.prodIn.wl, L.prodIn.fl,
                                                         L.prodOut.wl, L.prodOut.fl, true, true);
        if (errorPending(block)) {
            VELSimCommon::dspSetProdOutInternalRuleErr(block, ProductPrefix::comm, L.prodOut.wl);
            return L;
        }
    }
    if (!readDialogPair(block, 21, L.acc2)) {
        // Squares are never negative and Accumulator 2 is registered unsigned, so the sign bit is
        // dropped first: a 32-bit product enters the rule as 31 bits. The count of 1 allows for
        // the single addition of the two squares.
        VELSimCommon::dspComputeAccumWordAndFracLength(block, L.prodOut.wl - 1, L.prodOut.fl, L.acc2.wl, L.acc2.fl, 1,
                                                       true);
        if (errorPending(block)) {
            VELSimCommon::dspSetAccumInternalRuleErr(block, ProductPrefix::comm, L.acc2.wl);
        }
    }
    return L;
}

// The dialog pair is mode 3 for this signal, not mode 2 as readDialogPair expects, hence the
// separate handling. Mode 1 takes the input's word length, and other modes read it from parameter
// 31.
WordFrac resolveInvVarianceAttributes(SysObjAdaptorSFun* block, double inverseVariance, int inputPort) {
    const int mode = param(block, 30);
    if (mode == 3) {
        return {param(block, 31), param(block, 32)};
    }
    const int wl = mode == 1 ? VELSimCommon::dspGetInputPortWordLength(block, inputPort) : param(block, 31);
    return {wl, VELSimCommon::dspComputeBestPrecFracLength(inverseVariance, wl, kSigned)};
}

WordFrac resolveQuotientAttributes(SysObjAdaptorSFun* block, WordFrac dividend, WordFrac divisor) {
    fxpBlockProperties properties;
    VELSimCommon::dspFxpBlockProp_SetSFunOrZab(&properties, block);
    fxpProdHardware hardware;
    sysobj::bsGetProdHWDeviceInfo(block, &hardware);
    // The platform describes scaling by exponent, so the sign flips on the way in and again on the
    // way out: fraction length 8 becomes exponent -8.
    const auto describe = [](WordFrac p) {
        fxpDataTypeProp t;
        t.isSigned = true;
        t.wordLength = p.wl;
        t.fixedExponent = -p.fl;
        return t;
    };
    fxpDataTypeProp result;
    fxpDataTypeRuleDiv(properties, result, describe(dividend), describe(divisor), hardware, 2);
    return {result.wordLength, -result.fixedExponent};
}

void registerFixptTypesAtStart(SysObjAdaptorSFun* block) {
    // The constellation's type is read from run-time parameter 0, so that parameter must be
    // registered before this call.
    const QamDistanceLengths L = resolveDistanceFixptAttributes(block, 0, 0, true, 0, nullptr, nullptr);
    if (errorPending(block)) {
        return;
    }
    // The returned type ids are dropped because the calls are made for the registration itself.
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, L.acc1.wl, L.acc1.fl, kNoOverride);
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, L.prodIn.wl, L.prodIn.fl, kNoOverride);
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, L.prodOut.wl, L.prodOut.fl, kNoOverride);
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 0, L.acc2.wl, L.acc2.fl, kNoOverride);
    if (!isApproxLlr(block)) {
        return;
    }
    // Accumulator 2 is passed on because the ratio's first stage grows from it. The literals 3 and
    // 1 are the run-time parameter of the inverse variance and the port of the variance, and must
    // agree with the constants used where the output type is computed.
    const QamApproxLlrLengths llr =
        resolveApproxLlrFixptAttributes(block, L.acc2, hasDialogVariance(block), 3, 1, true, 0, kParamNoiseVariance);
    if (errorPending(block)) {
        return;
    }
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, llr.acc3.wl, llr.acc3.fl, kNoOverride);
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, llr.nsi.wl, llr.nsi.fl, kNoOverride);
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, llr.inverseVariance.wl, llr.inverseVariance.fl,
                                                   kNoOverride);
}
