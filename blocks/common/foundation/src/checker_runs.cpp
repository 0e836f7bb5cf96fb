#include "foundation/checker_runs.h"

#include "foundation/checker_presets.h"

bool passesChecker(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                   const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

bool passesPositiveIntegerUpTo(SysObjAdaptorSFun* block, VELSimCommon::ProductPrefix prefix, int index,
                               const resource_core::BaseMsgID& field, int upper) {
    VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(prefix);
    checker.setRelation(9);
    checker.setBounds(1, upper);
    return passesChecker(checker, block, index, field);
}
