/*
 * Validates the M-ary number parameter of a block. Two checkers come from one shared builder and
 * differ in value rule, relation and bound. checkMaryNumber chooses between them by bit mode and
 * Gray mapping, raises the error that matches the rule, and stops at the first rule that fails.
 */
#include "modulation/mary_checks.h"

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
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

void raiseBitModeMNotPow2(SysObjAdaptorSFun* block, int paramIndex, const resource_core::BaseMsgID& field,
                          bool output) {
    if (output) {
        raiseParamError<comm::system::bitOutMNotPow2>(block, paramIndex, field);
    } else {
        raiseParamError<comm::system::bitInMNotPow2>(block, paramIndex, field);
    }
}

void checkMaryNumber(SysObjAdaptorSFun* block, int paramIndex, bool bitMode, bool grayMapping, bool bitOutput) {
    if (isParamEmptyInSimMode1(block, paramIndex)) {
        return;
    }
    const dspshared::systemmessagefragment::mapBlkMaryNumber kField;
    const VELSimCommon::dspParam param(block, ProductPrefix::comm, paramIndex, kField);
    // Building the view can leave an error pending, and element 0 is not read in that case.
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return;
    }
    // Tested ahead of the checkers, so that an M above the limit gets its own message in every
    // mode.
    if (param.getRealValueAsDouble(0) > kMaxMaryNumber) {
        raiseParamError<comm::system::maryTooLarge>(block, paramIndex, kField);
        return;
    }
    const dspParamCheckerID integerM = initIntegerMChecker();
    const dspParamCheckerID powerOfTwoM = initPowerOfTwoMChecker();
    // Bit mode needs a power of two whatever the mapping is, so grayMapping plays no part in this
    // branch.
    if (bitMode) {
        if (!powerOfTwoM.check(param)) {
            raiseBitModeMNotPow2(block, paramIndex, kField, bitOutput);
        }
        return;
    }
    if (!integerM.check(param)) {
        raiseParamError<comm::system::maryWrongTypeOrVal>(block, paramIndex, kField);
        return;
    }
    // M has passed the integer rule by now. A value such as 6 is no power of two, so it is refused
    // here under Gray mapping and accepted without it.
    if (grayMapping && !powerOfTwoM.check(param)) {
        raiseParamError<comm::system::grayMNotPow2>(block, paramIndex, kField);
    }
}
