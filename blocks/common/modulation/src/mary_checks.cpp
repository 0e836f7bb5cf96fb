#include "modulation/mary_checks.h"

#include "callbackbridge/bs.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "velshared/errors.h"

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;

namespace {

dspParamCheckerID realScalarMChecker(int valueRule, int relation, int bound) {
    dspParamCheckerID checker(ProductPrefix::comm);
    checker.setDimsRule(1);
    checker.setComplexityRule(1);
    checker.setValueRule(valueRule);
    checker.setRelation(relation);
    checker.setBound(bound);  // as integer and as real
    return checker;
}

}  // namespace

dspParamCheckerID initIntegerMChecker() {
    return realScalarMChecker(1, 5, 1);
}

dspParamCheckerID initPowerOfTwoMChecker() {
    return realScalarMChecker(4, 7, 2);
}

void raiseBitModeMNotPow2(SysObjAdaptorSFun* block, bool output) {
    if (output) {
        VELSimCommon::dspError(block, comm::system::bitOutMNotPow2());
    } else {
        VELSimCommon::dspError(block, comm::system::bitInMNotPow2());
    }
}

void raiseMaryWrongTypeOrVal(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, comm::system::maryWrongTypeOrVal());
}

void checkMaryNumber(SysObjAdaptorSFun* block, int paramIndex, bool bitMode, bool grayMapping, bool bitOutput) {
    if (isParamEmptyInSimMode1(block, paramIndex)) {
        return;
    }
    const VELSimCommon::dspParam param(block, ProductPrefix::comm, paramIndex,
                                       dspshared::systemmessagefragment::mapBlkMaryNumber());
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return;
    }
    if (param.getRealValueAsDouble(0) > kMaxMaryNumber) {
        VELSimCommon::dspError(block, comm::system::maryTooLarge());
        return;
    }
    const dspParamCheckerID integerM = initIntegerMChecker();
    const dspParamCheckerID powerOfTwoM = initPowerOfTwoMChecker();
    if (bitMode) {
        if (!powerOfTwoM.check(param)) {
            raiseBitModeMNotPow2(block, bitOutput);
        }
        return;
    }
    if (!integerM.check(param)) {
        raiseMaryWrongTypeOrVal(block);
    }
    if (grayMapping && !powerOfTwoM.check(param)) {
        VELSimCommon::dspError(block, comm::system::grayMNotPow2());
    }
}
