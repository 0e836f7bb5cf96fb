// Running the host's dialog-parameter checker on one parameter, reporting
// its own message (naming the field) on failure.
#pragma once

#include <string>

#include "callbackbridge/types.h"
#include "messages/messages.h"
#include "velshared/checkers.h"

// The checker on parameter `index`; false (message reported) when it fails.
bool passesChecker(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                   const resource_core::BaseMsgID& field);

// A positive integer-valued real scalar no larger than `upper` (range
// relation 9 on the positive-integer preset).
bool passesPositiveIntegerUpTo(SysObjAdaptorSFun* block, VELSimCommon::ProductPrefix prefix, int index,
                               const resource_core::BaseMsgID& field, int upper);

// Dialog parameter `index` holds numbers (text is refused for its class,
// VELSimCommon::dspParamClassFits) and no imaginary part (a real array,
// empty or not, passes); otherwise false, with
// velshared::system::paramCheckFailed naming it as `field` ("Parameter 5
// (Name): the value must be real.") and its value beside the text.
// For parameters whose other rules (whole numbers, ranges) the block judges
// on the real parts it reads.
bool passesRealCheck(SysObjAdaptorSFun* block, int index, const std::string& field);
bool passesRealCheck(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field);
