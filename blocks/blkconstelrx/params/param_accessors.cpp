/*
 * Answers questions about the dialog by reading the parameters again at each call, so the answers
 * follow the present values. The decision predicates build on one another: the decision type
 * counts only for bit output, and the variance source only for a soft decision. The element count
 * of the constellation's real parts gives M, M gives the bits per symbol, and these bound the
 * output word length from below. Messages take their parameter names from one table ordered like
 * the dialog.
 */
#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "params/qam_demod_params.h"
#include "velshared/params.h"

namespace frag = dspshared::systemmessagefragment;

namespace {

template <class F>
const resource_core::BaseMsgID& fieldOf() {
    // Built on first use and kept until the program ends, so the reference handed out stays valid
    // and the table below needs only plain function pointers.
    static const F field;
    return field;
}

}  // namespace

const resource_core::BaseMsgID& qamParamField(int index) {
    using Field = const resource_core::BaseMsgID& (*)();
    // An entry's position is its parameter index, so entry 33 must name the output mode. The array
    // size is fixed: one entry too many fails to compile, but a missing one leaves a null pointer
    // at the end that would be called.
    static constexpr Field kFields[kNumQamDemodParams] = {
        fieldOf<frag::mapBlkSignalConstellationReal>,
        fieldOf<frag::mapBlkSignalConstellationImag>,
        fieldOf<frag::mapBlkOutputType>,
        fieldOf<frag::mapBlkDecisionType>,
        fieldOf<frag::mapBlkSoftDecisionVarianceSource>,
        fieldOf<frag::mapBlkNoiseVariance>,
        fieldOf<frag::mapBlkOutputDataTypeBitMode>,
        fieldOf<frag::mapBlkOutputDataTypeIntegerMode>,
        fieldOf<frag::mapBlkFixedpointRoundingMode>,
        fieldOf<frag::mapBlkFixedpointOverflowMode>,
        fieldOf<frag::mapBlkFixedpointSignalConstellationDataMode>,
        fieldOf<frag::mapBlkFixedpointSignalConstellationWordLength>,
        fieldOf<frag::mapBlkFixedpointAccumulator1DataMode>,
        fieldOf<frag::mapBlkFixedpointAccumulator1WordLength>,
        fieldOf<frag::mapBlkAccumulator1FractionLength>,
        fieldOf<frag::mapBlkFixedpointProductInputDataMode>,
        fieldOf<frag::mapBlkFixedpointProductInputWordLength>,
        fieldOf<frag::mapBlkProductInputFractionLength>,
        fieldOf<frag::mapBlkFixedpointProductOutputDataMode>,
        fieldOf<frag::mapBlkFixedpointProductOutputWordLength>,
        fieldOf<frag::mapBlkProductOutputFractionLength>,
        fieldOf<frag::mapBlkFixedpointAccumulator2DataMode>,
        fieldOf<frag::mapBlkFixedpointAccumulator2WordLength>,
        fieldOf<frag::mapBlkAccumulator2FractionLength>,
        fieldOf<frag::mapBlkFixedpointAccumulator3DataMode>,
        fieldOf<frag::mapBlkFixedpointAccumulator3WordLength>,
        fieldOf<frag::mapBlkAccumulator3FractionLength>,
        fieldOf<frag::mapBlkFixedpointNsiDataMode>,
        fieldOf<frag::mapBlkFixedpointNsiWordLength>,
        fieldOf<frag::mapBlkNoiseScalingInputFractionLength>,
        fieldOf<frag::mapBlkFixedpointInvVarianceDataMode>,
        fieldOf<frag::mapBlkFixedpointInvVarianceWordLength>,
        fieldOf<frag::mapBlkInverseNoiseVarianceFractionLength>,
        fieldOf<frag::mapBlkFixedpointOutputDataMode>,
        fieldOf<frag::mapBlkFixedpointOutputWordLength>,
        fieldOf<frag::mapBlkOutputFractionLength>,
    };
    // An index outside 0 to 35 gives the name of parameter 0 instead of a read past the table.
    return kFields[index >= 0 && index < kNumQamDemodParams ? index : 0]();
}

int getDecisionTypeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamDecisionType, frag::mapBlkDecisionType());
}

int getVarianceSourceParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamVarianceSource, frag::mapBlkSoftDecisionVarianceSource());
}

bool isBitOutput(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamOutputForm, frag::mapBlkOutputType()) == 1;
}

bool isSoftDecision(SysObjAdaptorSFun* block) {
    // Any decision type but 1 counts as soft. An empty popup reads as 0, so with bit output it
    // makes a soft decision for which isExactLlr and isApproxLlr are both false.
    return isBitOutput(block) && getDecisionTypeParam(block) != 1;
}

bool isExactLlr(SysObjAdaptorSFun* block) {
    return isBitOutput(block) && getDecisionTypeParam(block) == 2;
}

bool isApproxLlr(SysObjAdaptorSFun* block) {
    return isBitOutput(block) && getDecisionTypeParam(block) == 3;
}

bool hasDialogVariance(SysObjAdaptorSFun* block) {
    return isSoftDecision(block) && getVarianceSourceParam(block) == 1;
}

bool hasVariancePort(SysObjAdaptorSFun* block) {
    // These tests must come first: an empty decision type reads as 0 and would count as soft
    // below. While one of the three is empty in simulation mode 1, the block is taken to have no
    // variance port.
    if (isParamEmptyInSimMode1(block, kParamDecisionType) || isParamEmptyInSimMode1(block, kParamOutputForm) ||
        isParamEmptyInSimMode1(block, kParamVarianceSource)) {
        return false;
    }
    return isSoftDecision(block) && getVarianceSourceParam(block) == 2;
}

int getNumPoints(SysObjAdaptorSFun* block) {
    const yxArray_tag* re = sysobj::bsGetSFcnParam(block, kParamConstellationRe);
    if (re == nullptr) {
        return 0;
    }
    const auto n = yxGetNumberOfElements(re);
    // Clamped to the largest int, so that a huge element count cannot turn negative in the cast.
    return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

int getQamBitsPerSymbol(SysObjAdaptorSFun* block) {
    const int M = getNumPoints(block);
    // With 16 points M - 1 is 15 and takes 4 bits; with 17 it is 16 and takes 5. Fewer than 2
    // points still count as one bit, so callers never get 0 for an empty constellation.
    return M < 2 ? 1 : bitsPerSymbol(static_cast<unsigned>(M));
}

int getQamMinOutputWordLength(SysObjAdaptorSFun* block) {
    if (isBitOutput(block)) {
        return 1;
    }
    const int M = getNumPoints(block);
    return M == 0 ? 1 : getQamBitsPerSymbol(block);
}

int getDialogOutputDataTypeId(SysObjAdaptorSFun* block) {
    if (isSoftDecision(block)) {
        // A soft decision has no output popup; -1 leaves the type open for propagation to settle.
        return -1;
    }
    const bool bits = isBitOutput(block);
    const int index = bits ? kParamBitOutputType : kParamIntOutputType;
    const int popup = readTruncatedParam(block, index, outputDataTypeField(bits));
    // The minimum word length goes along with the popup because it depends on the output form:
    // with 64 points, 1 for bits and 6 for integers.
    return getOutputDataTypeIdFromPopup(block, index, popup, getQamMinOutputWordLength(block),
                                        outputDataTypeField(bits));
}

// The text quotes the type of the input port, so the port must have been typed before this call,
// as mdlSetInputPortDataType does.
void refuseDecisionTypeForFixptInput(SysObjAdaptorSFun* block, int port) {
    raiseErrorWithValues<comm::system::fixedPtNotSupDecisType>(
        block, paramValueText(block, kParamDecisionType) + ", " + portTypeText(block, PortSide::input, port),
        VELSimCommon::dspParamField(kParamDecisionType, frag::mapBlkDecisionType()));
}
