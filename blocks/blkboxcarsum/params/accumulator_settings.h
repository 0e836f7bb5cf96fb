// The accumulator's word and fraction lengths by the dialog's accumulator
// mode.
#pragma once

#include "callbackbridge/types.h"

namespace boxcar {

struct WordFrac {
    int wordLength = 0;
    int fracLength = 0;
};

// Mode 0: parameters 4 and 5; mode 2: input 0's; mode 5: the accumulator
// rule for N additions; any other mode: (0, 0), no format.
WordFrac getAccumWordFracLengths(SysObjAdaptorSFun* block);

// The host's accumulator rule on input 0's format for N additions; a
// failing rule is reported through dspSetAccumInternalRuleErr.
WordFrac computeAccumRuleWordFracLengths(SysObjAdaptorSFun* block);

// The accumulator's data-type id: for fixed-point input the accumulator
// format with the input's signedness, else input 0's type. -1 when no id
// can be formed (an error is then pending).
int accumulatorDataTypeId(SysObjAdaptorSFun* block);

}  // namespace boxcar
