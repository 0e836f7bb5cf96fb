// The step routines of the APP decoder, entries 0 (double) and 1 (single)
// of the step table that mdlStart chooses from.
#pragma once

#include "appdec/AppDecoderRecord.h"

extern const AppStepFcn kAppStepTable[2];
