// Gives the output and every input port one rate.
#pragma once

#include "callbackbridge/types.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset);

}  // namespace seqgen
