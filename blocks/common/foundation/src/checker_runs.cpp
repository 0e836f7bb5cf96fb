/*
 * Runs checks on one dialog parameter and returns whether it passed, using the parameter's field
 * name for the message.
 */
#include "foundation/checker_runs.h"

#include "foundation/checker_presets.h"
#include "foundation/message_values.h"
#include "foundation/param_helpers.h"
#include "messages/velshared_system.h"
#include "velshared/errors.h"
#include "velshared/params.h"

bool passesChecker(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                   const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// Starts from the positive integer preset, then puts relation 9 with the bounds 1 and upper in
// place of relation 5 with the bound 0.
bool passesPositiveIntegerUpTo(SysObjAdaptorSFun* block, VELSimCommon::ProductPrefix prefix, int index,
                               const resource_core::BaseMsgID& field, int upper) {
    VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(prefix);
    checker.setRelation(9);
    checker.setBounds(1, upper);
    return passesChecker(checker, block, index, field);
}

// The class test comes first, so complexity is looked up only for a parameter whose class fits. A
// missing parameter counts as not complex, so the second test alone would let it pass.
bool passesRealCheck(SysObjAdaptorSFun* block, int index, const std::string& field) {
    if (!VELSimCommon::dspParamClassFits(block, index, field)) return false;
    if (!isComplexDialogParam(block, index)) return true;
    VELSimCommon::dspError(block, velshared::system::paramCheckFailed(field, "real"), paramValueText(block, index));
    return false;
}

bool passesRealCheck(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    return passesRealCheck(block, index, VELSimCommon::dspParamField(index, field));
}
