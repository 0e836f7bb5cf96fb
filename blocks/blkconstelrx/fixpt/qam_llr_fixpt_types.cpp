/*
 * Extends the chain of fixed-point lengths from Accumulator 2 to the output of the approximate
 * log-likelihood ratio. Accumulator 3 and the noise scaling input come first, then either a
 * product with the inverse variance from the dialog or a quotient by the variance port. The same
 * resolver serves two phases: with fromRtp it reads types from registered run-time parameters,
 * without it from dialog values. computeApproxLlrOutputAttributes uses the second way and first
 * rebuilds the distance lengths from the dialog constellation.
 */
#include "fixpt/qam_llr_fixpt_types.h"

#include <cmath>
#include <cstddef>

#include "foundation/block_buffer.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/qam_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/wordlength.h"

using VELSimCommon::ProductPrefix;

namespace {

// registerFixptTypesAtStart passes the same two indices as literals, so a change here must be made
// there too.
constexpr int kInverseVarianceRtp = 3;
constexpr int kVariancePort = 1;

// The dialog constellation's parts; false (error pending) when they cannot
// be read or differ in length.
bool readConstellationParts(SysObjAdaptorSFun* block, int M, BlockBuffer<double>& re, BlockBuffer<double>& im) {
    namespace frag = dspshared::systemmessagefragment;
    const VELSimCommon::dspParam reParam(block, ProductPrefix::comm, kParamConstellationRe,
                                         frag::mapBlkSignalConstellationReal());
    const VELSimCommon::dspParam imParam(block, ProductPrefix::comm, kParamConstellationIm,
                                         frag::mapBlkSignalConstellationImag());
    if (errorPending(block)) {
        return false;
    }
    // Each length is compared with M, not just with the other, because the copy loop below reads M
    // elements from both.
    if (reParam.getNumberOfElements() != M || imParam.getNumberOfElements() != M) {
        VELSimCommon::dspError(block, comm::system::sigConstReImLenMismatch(
                                          VELSimCommon::dspParamField(kParamConstellationIm,
                                                                      frag::mapBlkSignalConstellationImag()),
                                          reParam.getNumberOfElements(), imParam.getNumberOfElements()));
        return false;
    }
    re.reset(static_cast<double*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(double))));
    im.reset(static_cast<double*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(double))));
    if (!re || !im) {
        // An error that is already pending is kept, and the general allocation message is posted
        // only when there is none.
        if (!errorPending(block)) {
            VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        }
        return false;
    }
    for (int i = 0; i < M; ++i) {
        re[static_cast<std::size_t>(i)] = reParam.getRealValueAsDouble(i);
        im[static_cast<std::size_t>(i)] = imParam.getRealValueAsDouble(i);
    }
    return true;
}

}  // namespace

// inverse is written even when the value is then refused, so callers may use it only after a true
// result.
bool readInverseNoiseVariance(SysObjAdaptorSFun* block, int varianceDialogIndex, double& inverse) {
    const VELSimCommon::dspParam variance(block, ProductPrefix::comm, varianceDialogIndex,
                                          dspshared::systemmessagefragment::mapBlkNoiseVarianceParameter());
    if (errorPending(block)) {
        return false;
    }
    inverse = 1.0 / variance.getRealValueAsDouble(0);
    // The negated comparison also catches NaN. A variance of 0.25 gives 4 and passes; 0 gives
    // infinity, a negative one gives a negative inverse and an infinite one gives 0, all of which
    // are refused.
    if (!(inverse > 0.0) || !std::isfinite(inverse)) {
        refuseDialogNoiseVariance(block, varianceDialogIndex, "whose inverse is not a finite positive number");
        return false;
    }
    return true;
}

QamApproxLlrLengths resolveApproxLlrFixptAttributes(SysObjAdaptorSFun* block, WordFrac acc2, bool varianceFromDialog,
                                                    int inverseVarianceRtp, int variancePort, bool fromRtp,
                                                    int inputPort, int varianceDialogIndex) {
    QamApproxLlrLengths L;
    if (!readDialogPair(block, 24, L.acc3)) {
        // A single subtraction of two Accumulator 2 values is formed here, hence the count of 1.
        VELSimCommon::dspComputeAccumWordAndFracLength(block, acc2.wl, acc2.fl, L.acc3.wl, L.acc3.fl, 1, true);
        if (errorPending(block)) {
            VELSimCommon::dspSetAccumInternalRuleErr(block, ProductPrefix::comm, L.acc3.wl);
            return L;
        }
    }
    if (!readDialogPair(block, 27, L.nsi)) {
        L.nsi = L.acc3;
    }
    if (varianceFromDialog) {
        // The run-time parameter already carries a settled type, so reading it back keeps start in
        // step with that type. The other way derives the lengths from the variance's value.
        if (fromRtp) {
            L.inverseVariance = getRtpWordAndFracLength(block, inverseVarianceRtp);
        } else {
            double inverse = 0.0;
            if (!readInverseNoiseVariance(block, varianceDialogIndex, inverse)) {
                return L;
            }
            L.inverseVariance = resolveInvVarianceAttributes(block, inverse, inputPort);
        }
        if (!readDialogPair(block, kParamOutputMode, L.output)) {
            // The multiplication's operands are the noise scaling input and the inverse variance,
            // so both must be settled by now.
            VELSimCommon::dspComputeProdOutWordAndFracLength(block, L.nsi.wl, L.nsi.fl, L.inverseVariance.wl,
                                                             L.inverseVariance.fl, L.output.wl, L.output.fl, true,
                                                             true);
            if (errorPending(block)) {
                VELSimCommon::dspSetProdOutInternalRuleErr(block, ProductPrefix::comm, L.output.wl);
            }
        }
        return L;
    }
    // The port's lengths can be read once its type is known, which this code takes as given when
    // fromRtp is set. The quotient rule needs them as its divisor.
    if (fromRtp || !VELSimCommon::isInputDynamicallyTyped(block, variancePort)) {
        L.variance = {VELSimCommon::dspGetInputPortWordLength(block, variancePort),
                      VELSimCommon::dspGetInputPortFracLength(block, variancePort)};
        if (!readDialogPair(block, kParamOutputMode, L.output)) {
            L.output = resolveQuotientAttributes(block, L.nsi, L.variance);
        }
        return L;
    }
    readDialogPair(block, kParamOutputMode, L.output);  // the quotient waits for the port's type
    return L;
}

bool computeApproxLlrOutputAttributes(SysObjAdaptorSFun* block, WordFrac& output) {
    const int M = getNumPoints(block);
    BlockBuffer<double> re, im;
    // M is tested first, so no buffer is requested for an empty constellation. That exit posts no
    // error of its own.
    if (M < 1 || !readConstellationParts(block, M, re, im)) {
        return false;
    }
    const QamDistanceLengths distance =
        resolveDistanceFixptAttributes(block, 0, 0, false, M, re.get(), im.get());
    if (errorPending(block)) {
        return false;
    }
    // fromRtp is false here as in the distance call above, so neither needs a registered run-time
    // parameter.
    const QamApproxLlrLengths L = resolveApproxLlrFixptAttributes(
        block, distance.acc2, !hasVariancePort(block), kInverseVarianceRtp, kVariancePort, false, 0,
        kParamNoiseVariance);
    if (errorPending(block)) {
        return false;
    }
    output = L.output;
    // A word length of 0 counts as not settled, so false can be returned with no error pending;
    // callers must not take it for a failure without testing errorPending.
    return output.wl != 0;
}
