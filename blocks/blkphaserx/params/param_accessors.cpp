/*
 * Reads the dialog parameters and turns them into the yes/no answers by which the rest of the
 * block picks its ports, types and kernels. Nothing is cached: each call reads the dialog again,
 * so a predicate can leave an error pending just as an accessor can. The decision type counts only
 * with bit output, and the variance source only with a soft decision type. Among the predicates,
 * hasVariancePort alone guards against parameters that are empty in simulation mode 1.
 */
#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "params/psk_params.h"
#include "velshared/params.h"

namespace frag = dspshared::systemmessagefragment;

int getDecisionTypeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamDecisionType, frag::mapBlkDecisionType());
}

int getVarianceSourceParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamVarianceSource, frag::mapBlkSoftDecisionVarianceSource());
}

int getSinCosDtModeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSinCosDtMode, frag::mapBlkFixedpointSincosDtMode());
}

int getSinCosWordLengthParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSinCosWordLength, frag::mapBlkFixedpointSincosWordLength());
}

int getMParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamM, frag::mapBlkM());
}

double getPhaseOffsetParam(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, kParamPhaseOffset,
                                      frag::mapBlkPhaseOffset());
    // Not truncated, unlike the popups and M, because an angle in radians is rarely whole.
    return view.getRealValueAsDouble(0);
}

const yxArray_tag* getOutputDataTypeParam(SysObjAdaptorSFun* block) {
    return sysobj::bsGetSFcnParam(block, kParamOutputDataType);
}

bool isBitOutput(SysObjAdaptorSFun* block) {
    return getOutputTypeParam(block) == 1;
}

bool isIntegerOutput(SysObjAdaptorSFun* block) {
    return getOutputTypeParam(block) == 2;
}

bool isGrayMapping(SysObjAdaptorSFun* block) {
    return getMappingParam(block) == 2;
}

bool isUserMapping(SysObjAdaptorSFun* block) {
    return getMappingParam(block) == 3;
}

bool isVarianceFromDialog(SysObjAdaptorSFun* block) {
    return getVarianceSourceParam(block) == 1;
}

bool isSoftDecisionOutput(SysObjAdaptorSFun* block) {
    // Types 2 and 3 both count as soft. With integer output the decision popup is not even read.
    return isBitOutput(block) && getDecisionTypeParam(block) != 1;
}

bool isExactLlrOutput(SysObjAdaptorSFun* block) {
    return isBitOutput(block) && getDecisionTypeParam(block) == 2;
}

bool hasVariancePort(SysObjAdaptorSFun* block) {
    // Emptiness is tested before the values are read; the answer false then gives the block a
    // single input port.
    if (isParamEmptyInSimMode1(block, kParamDecisionType) || isParamEmptyInSimMode1(block, kParamOutputForm)) {
        return false;
    }
    if (getOutputTypeParam(block) != 1 || getDecisionTypeParam(block) == 1) {
        return false;
    }
    if (isParamEmptyInSimMode1(block, kParamVarianceSource)) {
        return false;
    }
    return getVarianceSourceParam(block) == 2;
}
