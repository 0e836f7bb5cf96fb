// The block's own dialog checks: popups, the sine/cosine word length and the
// user mapping vector.
#include <cmath>
#include <vector>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "foundation/param_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "params/psk_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using VELSimCommon::dspIsPopupParamValid;
namespace frag = dspshared::systemmessagefragment;

namespace {

// The first M labels truncated are each of 0 .. M - 1 once.
bool isPermutation(const VELSimCommon::dspParam& labels, int M) {
    // One flag per label value: M labels in range without a repeat must cover 0 .. M - 1, so no
    // second pass for gaps is needed.
    std::vector<bool> seen(static_cast<std::size_t>(M), false);
    for (int i = 0; i < M; ++i) {
        const int label = truncateDialogValue(labels.getRealValueAsDouble(i));
        // The range tests stand before the lookup to keep the index inside seen. With M = 4, the
        // labels 0 1 3 3 fail at the second 3.
        if (label < 0 || label >= M || seen[static_cast<std::size_t>(label)]) {
            return false;
        }
        seen[static_cast<std::size_t>(label)] = true;
    }
    return true;
}

// Judges the values after truncation, as buildSymbolMapping stores them, and ignores elements past
// the first M.
bool anyNegative(const VELSimCommon::dspParam& labels, int M) {
    for (int i = 0; i < M; ++i) {
        if (truncateDialogValue(labels.getRealValueAsDouble(i)) < 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void checkPskDemodPopups(SysObjAdaptorSFun* block) {
    // The output form must be valid before isBitOutput reads it for the next popup's range.
    if (!dspIsPopupParamValid(block, kParamOutputForm, 1, 2, frag::mapBlkOutputType())) {
        return;
    }
    // Bit output has one more choice, 11 instead of 10. The result is dropped so that the
    // remaining popups are still tested; the caller learns of a failure through errorPending.
    dspIsPopupParamValid(block, kParamOutputDataType, 1, isBitOutput(block) ? 11 : 10, frag::mapBlkOutputDataType());
    if (!dspIsPopupParamValid(block, kParamMapping, 1, 3, frag::mapBlkMapping()) ||
        !dspIsPopupParamValid(block, kParamDecisionType, 1, 3, frag::mapBlkDecisionType()) ||
        !dspIsPopupParamValid(block, kParamVarianceSource, 1, 2, frag::mapBlkSoftDecisionVarianceSource())) {
        return;
    }
    dspIsPopupParamValid(block, kParamSinCosDtMode, 1, 2, frag::mapBlkFixedpointSincosDtMode());
}

void checkSinCosWordLength(SysObjAdaptorSFun* block) {
    // In mode 1 getSinCosDataTypeId takes the word length from the input port, so parameter 10
    // matters in mode 2 alone.
    if (getSinCosDtModeParam(block) != 2) {
        return;
    }
    const VELSimCommon::dspParamCheckerID checker =
        VELSimCommon::dspGetWordLengthChecker(VELSimCommon::ProductPrefix::comm, 2, 128);
    checker.check(block, kParamSinCosWordLength, frag::mapBlkFixedpointDerotateFactorWordLength(), 0, 0);
}

void checkUserMapping(SysObjAdaptorSFun* block) {
    if (!isUserMapping(block)) {
        return;
    }
    if (isParamEmptyInSimMode1(block, kParamUserMapping)) {
        return;
    }
    const int M = getMParam(block);
    if (M < 1) {
        return;  // M itself was not checked (empty in simulation mode 1)
    }
    const VELSimCommon::dspParam labels(block, VELSimCommon::ProductPrefix::comm, kParamUserMapping,
                                        frag::mapBlkMappingValues());
    // Building the view can leave an error pending, and then its elements are not to be used.
    if (errorPending(block)) {
        return;
    }
    // A longer vector passes. A shorter one has to be stopped before the loops, which read
    // elements 0 .. M - 1.
    if (labels.getNumberOfElements() < M) {
        raiseParamError<comm::system::userMapVecTooShort>(block, kParamUserMapping, frag::mapBlkMappingValues());
        return;
    }
    // The label tests read real values and truncate them to int, which has no meaning for a
    // complex, infinite or NaN element.
    if (labels.isComplex() || !labels.isFiniteValued()) {
        raiseParamError<comm::system::userMapVecNotRealFinite>(block, kParamUserMapping, frag::mapBlkMappingValues());
        return;
    }
    // Soft decisions split the points by the bits of their labels, so each label must occur once.
    // A permutation has no negative label either, hence the return before the next test.
    if (isSoftDecisionOutput(block)) {
        if (!isPermutation(labels, M)) {
            raiseParamError<comm::system::userMapNotPermWhenSoft>(block, kParamUserMapping, frag::mapBlkMappingValues());
        }
        return;
    }
    // Integer output accepts negative labels; they are refused just where a label is to be written
    // out as bits.
    if (isBitOutput(block) && anyNegative(labels, M)) {
        raiseParamError<comm::system::userMapNegWithBitOut>(block, kParamUserMapping, frag::mapBlkMappingValues());
    }
}

void refuseMaryForSignedInput(SysObjAdaptorSFun* block, int port) {
    // Tests nothing itself: the caller has already found an input that is not floating and an M
    // other than 2, 4 or 8. The text shows both because it is the combination that is refused.
    raiseErrorWithValues<comm::system::sgnFixptInNotSupportMary>(
        block, paramValueText(block, kParamM) + ", " + portTypeText(block, PortSide::input, port),
        VELSimCommon::dspParamField(kParamM, frag::mapBlkM()));
}
